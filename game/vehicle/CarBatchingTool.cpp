/*
 * Merges the renderable parts of a car into new objects that hold one sub-mesh per distinct
 * material. The car, wheel and traffic entry points gather part objects, hand them to
 * CombineObjects, then hang the result under the car or its under-light. Vertices are baked in
 * world space and the new object starts unparented, so callers attach it with the world pose kept.
 * Traffic models first pass through a step that moves material colours into the vertices. No state
 * is kept between calls.
 */
#include "game/vehicle/CarBatchingTool.h"

#include "game/data/CarConstDefine.h"
#include "game/frame/Utility.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <memory>

namespace DevAroridi {

using engine::GameObject;

// Works in two passes: parts are first sorted into groups by material pointer, in the order the
// materials are met, then each group becomes one mesh and those meshes become the sub-meshes of
// the result. Two materials that look alike but are separate instances stay in separate groups.
engine::GameObject* CarBatchingTool::CombineObjects(const std::vector<GameObject*>& objects, bool destroyOriginals) {
    struct Group {
        std::shared_ptr<engine::Material> material;
        std::vector<engine::CombineInstance> parts;
    };
    std::vector<Group> groups;
    std::vector<engine::MeshRenderer*> combined;
    for (GameObject* go : objects) {
        if (!go) continue;
        for (engine::MeshRenderer* renderer : go->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            auto* filter = renderer->gameObject().GetComponent<engine::MeshFilter>();
            if (!filter || !filter->sharedMesh() || !renderer->enabled()) continue;
            // Listed objects may be nested, so the same renderer can be reached twice; without
            // this check its triangles would be added twice.
            if (std::find(combined.begin(), combined.end(), renderer) != combined.end()) continue;
            const auto& mesh = filter->sharedMesh();
            const auto& materials = renderer->sharedMaterials();
            for (int s = 0; s < mesh->subMeshCount(); ++s) {
                // A sub-mesh past the end of the material list uses the last material: with 3
                // sub-meshes and 2 materials, sub-mesh 2 takes materials[1]. A renderer without
                // materials goes into the group of the null material.
                std::shared_ptr<engine::Material> material =
                    materials.empty() ? nullptr : materials[std::min<size_t>(s, materials.size() - 1)];
                auto it =
                    std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.material == material; });
                if (it == groups.end()) it = groups.insert(groups.end(), Group{material, {}});
                it->parts.push_back(engine::CombineInstance{mesh, s, renderer->localToWorldMatrix()});
            }
            combined.push_back(renderer);
        }
    }
    if (groups.empty()) return nullptr;

    // One sub-mesh per material, in world space.
    std::vector<engine::CombineInstance> perMaterial;
    // Filled in step with perMaterial, so that slot i is the material of sub-mesh i in the final
    // mesh.
    std::vector<std::shared_ptr<engine::Material>> slots;
    for (Group& g : groups) {
        auto part = std::make_shared<engine::Mesh>("part");
        part->CombineMeshes(g.parts, true, true);
        // The matrices were already applied when the group was merged, so the second merge works
        // with identity and must not place the vertices again.
        perMaterial.push_back(engine::CombineInstance{part, 0, engine::Matrix4x4::identity});
        slots.push_back(g.material);
    }
    auto mesh = std::make_shared<engine::Mesh>("Combined Mesh");
    mesh->CombineMeshes(perMaterial, false, false);

    GameObject* result = GameObject::Create("Combined Mesh");
    result->AddComponent<engine::MeshFilter>()->set_mesh(mesh);
    result->AddComponent<engine::MeshRenderer>()->set_sharedMaterials(std::move(slots));

    // Just the renderers that went into the mesh are stripped. Those skipped above, such as
    // disabled ones, keep their components.
    if (destroyOriginals) {
        for (engine::MeshRenderer* renderer : combined) {
            GameObject& owner = renderer->gameObject();
            // The filter has to be fetched through the owner before the renderer is destroyed,
            // since the renderer is the way to the owner.
            engine::MeshFilter* filter = owner.GetComponent<engine::MeshFilter>();
            engine::DestroyImmediate(renderer);
            if (filter) engine::DestroyImmediate(filter);
        }
    }
    return result;
}

// Without tagged parts the method returns before the under-light is looked at, so that stays
// uncombined too. The second argument has no effect.
void CarBatchingTool::BatchingCar(BaseCar* car, bool) {
    if (!car) return;
    GameObject* root = &car->gameObject();
    std::vector<GameObject*> parts = Utility::FindObjectByTagOnObject(root, CarConstDefine::BatchingGroup);
    if (parts.empty()) return;
    if (GameObject* spoiler = car->SpoilerGameObject.Get()) parts.push_back(spoiler);
    if (GameObject* hood = car->HoodGameObject.Get()) parts.push_back(hood);
    if (GameObject* body = CombineObjects(parts, true)) {
        Utility::SetGameObjectAndChildrenLayer(body, root->layer());
        // Keeping the world pose matters: the vertices are already in world space, so taking on
        // the car's transform would move the body a second time.
        body->transform().SetParent(&root->transform(), true);
    }
    if (GameObject* light = car->UnderLightGameObject.Get()) {
        std::vector<GameObject*> children;
        // The children are listed before the combined object is attached to the same parent, so
        // the new object is not among its own sources. A renderer on the under-light object itself
        // is not included.
        for (engine::Transform* child : light->transform().children()) children.push_back(&child->gameObject());
        if (GameObject* combined = CombineObjects(children, true)) {
            Utility::SetGameObjectAndChildrenLayer(combined, light->layer());
            combined->transform().SetParent(&light->transform(), true);
        }
    }
}

void CarBatchingTool::BatchingCarWheels(BaseCar* car) {
    if (!car) return;
    std::vector<GameObject*> wheels;
    for (const auto& wheel : car->carWheelMeshs)
        if (GameObject* go = wheel.Get()) wheels.push_back(go);
    GameObject* combined = CombineObjects(wheels, false);
    if (!combined) return;
    combined->transform().SetParent(&car->transform(), true);
    if (auto* renderer = combined->GetComponent<engine::MeshRenderer>()) renderer->set_enabled(false);
}

// Works on the objects in place and then merges them. Since each object gets one baked material of
// its own and CombineObjects groups by material pointer, separate objects end up in separate
// sub-meshes while the parts within one object share one.
GameObject* CarBatchingTool::WriteMaterialColorToMesh(const std::vector<GameObject*>& objects) {
    std::shared_ptr<engine::Shader> shader = engine::Shader::Find("shader/vertexColorDiffuse");
    for (GameObject* go : objects) {
        if (!go) continue;
        auto baked = std::make_shared<engine::Material>(shader);
        baked->set_name("vertexColorDiffuse");
        for (engine::MeshFilter* filter : go->GetComponentsInChildren<engine::MeshFilter>(true)) {
            if (!filter->sharedMesh()) continue;
            auto* renderer = filter->gameObject().GetComponent<engine::MeshRenderer>();
            if (!renderer) continue;
            const std::shared_ptr<engine::Mesh> mesh = filter->mesh(); // its own copy: the model's mesh stays
            // Vertices that no coloured sub-mesh reaches keep this zero colour, for example those
            // of sub-mesh 2 when there are only two materials.
            std::vector<engine::Color> colors(mesh->vertexCount(), engine::Color(0, 0, 0, 0));
            const auto& materials = renderer->sharedMaterials();
            for (int s = 0; s < mesh->subMeshCount() && s < static_cast<int>(materials.size()); ++s) {
                const auto& material = materials[s];
                if (!material || material->shader() == shader) continue;
                const engine::Color c = material->color();
                // Colours are stored per vertex, so a vertex used by two sub-meshes ends with the
                // colour of the later one.
                for (int index : mesh->GetIndices(s)) colors[index] = c;
            }
            // Must follow the colour loop, which still reads the old materials. At least one slot
            // is written, so a renderer that had no materials is drawn with the baked one as well.
            renderer->set_sharedMaterials(
                std::vector<std::shared_ptr<engine::Material>>(std::max<size_t>(materials.size(), 1), baked));
            mesh->set_colors(std::move(colors));
        }
    }
    return CombineObjects(objects, true);
}

void CarBatchingTool::OptimiseNPCCar(GameObject* car) {
    if (!car) return;
    const auto parts = Utility::FindObjectByTagOnObject(car, CarConstDefine::BatchingGroup);
    if (parts.empty()) return;
    if (GameObject* combined = WriteMaterialColorToMesh(parts)) {
        Utility::SetGameObjectAndChildrenLayer(combined, car->layer());
        combined->transform().SetParent(&car->transform(), true);
    }
}

} // namespace DevAroridi
