#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

// A light source. Directional lights shine along the object's forward; point and spot lights
// reach `range` metres, spots within `spotAngle` degrees around forward. Only objects on the
// layers in cullingMask are lit.
class Light : public Component {
public:
    LightType type() const { return type_; }
    void set_type(LightType t) { type_ = t; }
    Color color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void set_intensity(float i) { intensity_ = i; }
    float bounceIntensity() const { return bounceIntensity_; }
    void set_bounceIntensity(float i) { bounceIntensity_ = i; }
    float range() const { return range_; }
    void set_range(float r) { range_ = r; }
    float spotAngle() const { return spotAngle_; }
    void set_spotAngle(float a) { spotAngle_ = a; }
    int cullingMask() const { return cullingMask_; }
    void set_cullingMask(int mask) { cullingMask_ = mask; }
    LightShadows shadows() const { return shadows_; }
    void set_shadows(LightShadows s) { shadows_ = s; }

    // Enabled lights on active objects, in the order they were enabled.
    static std::vector<Light*> allLights();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterRenderTypes();
    LightType type_ = LightType::Point;
    Color color_ = Color::white;
    float intensity_ = 1;
    float bounceIntensity_ = 1;
    float range_ = 10;
    float spotAngle_ = 30;
    int cullingMask_ = -1;
    LightShadows shadows_ = LightShadows::None;
};

} // namespace engine
