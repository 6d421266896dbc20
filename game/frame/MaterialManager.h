#pragma once

#include <memory>

namespace engine {
class GameObject;
class Material;
} // namespace engine

namespace DevAroridi {

// Gives car materials the scene's reflection cube map.
class MaterialManager {
public:
    // Every shared material of the mesh renderers at or under the object (inactive ones included).
    static void SetMaterialCubeMapEvnForGameObject(engine::GameObject* go);
    // "_Cube" = the render settings' custom reflection, for a material that has the property.
    static void SetMaterialCubeMapEvn(engine::Material* material);
};

} // namespace DevAroridi
