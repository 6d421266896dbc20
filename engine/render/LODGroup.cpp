/*
 * Picks the detail level a camera shows by comparing the group's height on screen with each
 * level's threshold. RecalculateBounds reduces the renderers' world bounds to a local centre and
 * one length, ScreenRelativeHeight turns these back into a fraction of the view, and SelectLOD
 * tests that fraction against the levels.
 */
#include "engine/render/LODGroup.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LODGroup::SetLODs(std::vector<LOD> lods) {
    lods_ = std::move(lods);
    RecalculateBounds();
}

void LODGroup::RecalculateBounds() {
    bool any = false;
    Bounds world;
    for (const LOD& lod : lods_)
        for (const Ref<Renderer>& r : lod.renderers) {
            const Renderer* renderer = r.Get();
            if (!renderer) continue;
            if (!any) world = renderer->bounds();
            else world.Encapsulate(renderer->bounds());
            any = true;
        }
    if (!any) {
        localReferencePoint_ = Vector3::zero;
        size_ = 1;
        return;
    }
    localReferencePoint_ = transform().InverseTransformPoint(world.center);
    Vector3 scale = transform().lossyScale();
    float largestScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    Vector3 s = world.size();
    float largestSide = std::max({s.x, s.y, s.z});
    // Dividing by the scale here pairs with the multiplication in ScreenRelativeHeight: a side of
    // 6 under scale 3 is stored as 2, and counts as 8 if the scale becomes 4.
    size_ = largestScale > 0 ? largestSide / largestScale : largestSide;
}

void LODGroup::Awake() {
    if (!lods_.empty()) RecalculateBounds();
}

float LODGroup::ScreenRelativeHeight(const Camera& camera) const {
    Vector3 scale = transform().lossyScale();
    float worldSize = size_ * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    if (camera.orthographic())
        return camera.orthographicSize() > 0 ? worldSize / (2 * camera.orthographicSize()) : Mathf::Infinity;
    float distance = Vector3::Distance(camera.transform().position(), transform().TransformPoint(localReferencePoint_));
    // With a 90 degree view at distance 10 the half height is 10, so a world size of 2 gives 0.1.
    float halfHeight = distance * std::tan(camera.fieldOfView() * 0.5f * Mathf::Deg2Rad);
    return halfHeight > 0 ? worldSize / (2 * halfHeight) : Mathf::Infinity;
}

int LODGroup::SelectLOD(const Camera& camera) const {
    if (!isActiveAndEnabled() || lods_.empty()) return 0;
    float height = ScreenRelativeHeight(camera);
    // The first match wins, so heights must descend: with 0.6 and 0.3, a height of 0.4 picks level
    // 1.
    for (size_t i = 0; i < lods_.size(); ++i)
        if (height >= lods_[i].screenRelativeTransitionHeight) return static_cast<int>(i);
    return -1;
}

} // namespace engine
