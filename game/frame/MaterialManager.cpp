/*
 * Walks the mesh renderers of an object tree and points the "_Cube" texture of their materials at
 * the scene's custom reflection.
 */
#include "game/frame/MaterialManager.h"

#include "engine/core/GameObject.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace DevAroridi {

void MaterialManager::SetMaterialCubeMapEvnForGameObject(engine::GameObject* go) {
    if (!go) return;
    // These are the shared materials, not copies, so other objects using the same material change
    // with them.
    for (engine::MeshRenderer* renderer : go->GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& material : renderer->sharedMaterials()) SetMaterialCubeMapEvn(material.get());
}

void MaterialManager::SetMaterialCubeMapEvn(engine::Material* material) {
    if (!material || !material->HasProperty("_Cube")) return;
    material->SetTexture("_Cube", engine::RenderSettings::customReflection());
}

} // namespace DevAroridi
