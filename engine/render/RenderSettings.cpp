/*
 * Keeps the scene-wide lighting values in a single Settings object shared by the whole program.
 * The static getters and setters all reach it through S(), and Reset replaces it as a whole.
 * Values are stored as given, with no range checks.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"

namespace engine {

namespace {
// The initialisers are the defaults that Reset restores, so a new setting gets its default here
// and needs no change in Reset. The cube map and the skybox start as null.
struct Settings {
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
// The object is built on the first call, so the settings can be used even while other static
// objects are still being initialised.
Settings& S() {
    static Settings s;
    return s;
}
} // namespace

// Returns a shared pointer by value, so a caller's cube map stays alive even if the setting is
// replaced meanwhile.
std::shared_ptr<Cubemap> RenderSettings::customReflection() { return S().customReflection; }
void RenderSettings::set_customReflection(std::shared_ptr<Cubemap> cube) { S().customReflection = std::move(cube); }
float RenderSettings::reflectionIntensity() { return S().reflectionIntensity; }
void RenderSettings::set_reflectionIntensity(float i) { S().reflectionIntensity = i; }
Color RenderSettings::ambientLight() { return S().ambientLight; }
void RenderSettings::set_ambientLight(const Color& c) { S().ambientLight = c; }
float RenderSettings::ambientIntensity() { return S().ambientIntensity; }
void RenderSettings::set_ambientIntensity(float i) { S().ambientIntensity = i; }
bool RenderSettings::fog() { return S().fog; }
void RenderSettings::set_fog(bool on) { S().fog = on; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::set_fogColor(const Color& c) { S().fogColor = c; }
FogMode RenderSettings::fogMode() { return S().fogMode; }
void RenderSettings::set_fogMode(FogMode m) { S().fogMode = m; }
float RenderSettings::fogDensity() { return S().fogDensity; }
void RenderSettings::set_fogDensity(float d) { S().fogDensity = d; }
float RenderSettings::fogStartDistance() { return S().fogStartDistance; }
void RenderSettings::set_fogStartDistance(float d) { S().fogStartDistance = d; }
float RenderSettings::fogEndDistance() { return S().fogEndDistance; }
void RenderSettings::set_fogEndDistance(float d) { S().fogEndDistance = d; }
std::shared_ptr<Material> RenderSettings::skybox() { return S().skybox; }
void RenderSettings::set_skybox(std::shared_ptr<Material> m) { S().skybox = std::move(m); }

// Assigning a fresh object also lets go of the cube map and skybox held until now.
void RenderSettings::Reset() { S() = Settings{}; }

} // namespace engine
