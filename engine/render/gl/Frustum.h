#pragma once
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

#include <array>

namespace engine::gl {

// The six planes of a view-projection matrix (GL clip space), each (normal, distance) with
// the normal pointing inwards, for culling world boxes.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    // False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool Intersects(const Bounds& box) const;

private:
    std::array<Vector4, 6> planes_;
};

} // namespace engine::gl
