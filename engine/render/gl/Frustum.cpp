#include "engine/render/gl/Frustum.h"

#include <cmath>

namespace engine::gl {

Frustum::Frustum(const Matrix4x4& m) {
    // Each plane is the last row plus or minus one of the others (clip -w <= x, y, z <= w).
    Vector4 row[4];
    for (int r = 0; r < 4; ++r) row[r] = m.GetRow(r);
    planes_ = {row[3] + row[0], row[3] - row[0], row[3] + row[1], row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (Vector4& p : planes_) {
        float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (length > 0) p = p / length;
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vector4& p : planes_) {
        float centre = p.x * box.center.x + p.y * box.center.y + p.z * box.center.z + p.w;
        float reach = std::fabs(p.x) * box.extents.x + std::fabs(p.y) * box.extents.y + std::fabs(p.z) * box.extents.z;
        if (centre + reach < 0) return false;
    }
    return true;
}

} // namespace engine::gl
