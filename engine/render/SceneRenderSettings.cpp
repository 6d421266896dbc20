/*
 * Copies the component's reflection, ambient, fog and sky fields into the global RenderSettings.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"

namespace engine {

// Writes every field, defaults included, so none of these settings is left over from an earlier
// scene. With two such components, the last to apply wins.
void SceneRenderSettings::Apply() const {
    RenderSettings::set_customReflection(customReflection);
    RenderSettings::set_reflectionIntensity(reflectionIntensity);
    RenderSettings::set_ambientLight(ambientLight);
    RenderSettings::set_ambientIntensity(ambientIntensity);
    RenderSettings::set_fog(fog);
    RenderSettings::set_fogColor(fogColor);
    RenderSettings::set_fogMode(fogMode);
    RenderSettings::set_fogDensity(fogDensity);
    RenderSettings::set_fogStartDistance(fogStartDistance);
    RenderSettings::set_fogEndDistance(fogEndDistance);
    RenderSettings::set_skybox(skybox);
}

} // namespace engine
