#pragma once
#include "engine/math/Color.h"

#include <memory>

namespace engine {

class Cubemap;
class Light;
class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Scene-wide lighting: the reflection cube map materials pick up, ambient light, fog and sky.
// A scene sets them through its SceneRenderSettings component; an engine reset restores the
// defaults.
class RenderSettings {
public:
    RenderSettings() = delete;

    static std::shared_ptr<Cubemap> customReflection();
    static void set_customReflection(std::shared_ptr<Cubemap> cube);
    static float reflectionIntensity();
    static void set_reflectionIntensity(float i);

    static Color ambientLight();
    static void set_ambientLight(const Color& c);
    static float ambientIntensity();
    static void set_ambientIntensity(float i);

    static bool fog();
    static void set_fog(bool on);
    static Color fogColor();
    static void set_fogColor(const Color& c);
    static FogMode fogMode();
    static void set_fogMode(FogMode m);
    static float fogDensity();
    static void set_fogDensity(float d);
    static float fogStartDistance();
    static void set_fogStartDistance(float d);
    static float fogEndDistance();
    static void set_fogEndDistance(float d);

    static std::shared_ptr<Material> skybox();
    static void set_skybox(std::shared_ptr<Material> m);

    static void Reset();
};

} // namespace engine
