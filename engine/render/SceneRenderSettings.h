#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"

#include <memory>

namespace engine {

class Cubemap;
class Material;

// Carries a scene's render settings in its file: when the component wakes it writes its
// fields into RenderSettings, so loading the scene sets its reflection map, ambient, fog and sky.
//   {"type": "SceneRenderSettings", "fields": {"customReflection": "Texture/Sky/Garage",
//    "ambientLight": [0.3, 0.3, 0.35, 1], "fog": true, "fogMode": "Linear", "fogEndDistance": 400}}
class SceneRenderSettings : public Component {
public:
    void Awake() override { Apply(); }
    // Writes the fields into RenderSettings.
    void Apply() const;

    std::shared_ptr<Cubemap> customReflection;
    float reflectionIntensity = 1;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    float ambientIntensity = 1;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    std::shared_ptr<Material> skybox;
};

} // namespace engine
