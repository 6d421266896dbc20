/*
 * Gives each decal its scene object at construction, filters paint through its group's settings
 * and combines its two rotations.
 */
#include "game/garage/EditorDecal.h"

#include "game/data/ConfigFileManager.h"

namespace DevAroridi {

EditorDecal::EditorDecal() : DecalMeshObject(engine::GameObject::Create("decal")) {}

void EditorDecal::SetPaint(const CarPaint& p) {
    const auto& groups = ConfigFileManager::Instance().GetDecalGroups();
    // An index outside the configured groups counts as colourable, so the paint is then taken
    // whole.
    const bool canColor = DecalGroupIndex < 0 || static_cast<size_t>(DecalGroupIndex) >= groups.size() ||
                          groups[static_cast<size_t>(DecalGroupIndex)].CanColor;
    if (canColor) paint = p;
    else paint.Metallic = p.Metallic;
}

engine::Quaternion EditorDecal::GetDecalRotWithAngle() const {
    return DecalRot * engine::Quaternion::AngleAxis(Angle, engine::Vector3::forward);
}

} // namespace DevAroridi
