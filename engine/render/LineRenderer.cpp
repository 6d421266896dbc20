/*
 * Stores a line's points and derives its bounds. PointBounds works in whichever space the points
 * use, and the public bounds methods apply a matrix only when the requested space differs.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

namespace engine {

// A negative count must become 0 before the cast, which would otherwise make it huge.
void LineRenderer::set_positionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3::zero;
}

Bounds LineRenderer::PointBounds() const {
    if (positions_.empty()) return {};
    // Starting from a real point keeps the origin out of the box.
    Vector3 lo = positions_[0], hi = positions_[0];
    for (const Vector3& p : positions_) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    b.Expand(std::max(startWidth_, endWidth_));
    return b;
}

Bounds LineRenderer::localBounds() const {
    return useWorldSpace_ ? TransformBounds(PointBounds(), worldToLocalMatrix()) : PointBounds();
}

Bounds LineRenderer::bounds() const {
    return useWorldSpace_ ? PointBounds() : TransformBounds(PointBounds(), localToWorldMatrix());
}

} // namespace engine
