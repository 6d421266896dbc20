/*
 * Finds a collider's rigid body, computes its world box and enters or removes it from the physics
 * world as it is enabled or disabled. The box is worked out afresh on each call from geometry(),
 * which the concrete collider supplies, and the object's current world pose.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

namespace {
Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Half-size of the world box around a local box of half-size `half` turned by `q`.
Vector3 TurnedExtents(const Quaternion& q, const Vector3& half) {
    // Each half-axis is turned on its own and made positive before summing, so opposite signs
    // can't cancel: half sizes (1, 1, 0) turned 45° about z give about 1.41 in x and y.
    const Vector3 x = Abs(q * Vector3(half.x, 0, 0));
    const Vector3 y = Abs(q * Vector3(0, half.y, 0));
    const Vector3 z = Abs(q * Vector3(0, 0, half.z));
    return x + y + z;
}
} // namespace

Bounds Collider::bounds() const {
    if (!isActiveAndEnabled()) return Bounds();
    const ColliderGeometry g = geometry();
    const detail::Pose pose = detail::WorldPose(transform());
    const Vector3 s = Abs(pose.scale);
    // Scale, then rotation, then position. The signed scale lets a negative axis mirror the
    // centre, while sizes use the absolute `s`.
    const Vector3 center = pose.position + pose.rotation * Vector3::Scale(g.center, pose.scale);
    Bounds b(center, Vector3::zero);
    switch (g.kind) {
    case ColliderGeometry::Kind::None: break;
    case ColliderGeometry::Kind::Box:
        b.extents = TurnedExtents(pose.rotation, Vector3::Scale(Abs(g.size), s) * 0.5f);
        break;
    case ColliderGeometry::Kind::Sphere: {
        const float r = std::fabs(g.radius) * std::max({s.x, s.y, s.z});
        b.extents = Vector3(r, r, r);
        break;
    }
    case ColliderGeometry::Kind::Capsule: {
        // Keeps the indexing below in range: direction 5 counts as z.
        const int axis = std::clamp(g.direction, 0, 2);
        const float r = std::fabs(g.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        // Half the straight part between the cap centres. Height 2, radius 0.5 and scale 1 give
        // 0.5, so the box reaches 1 along the axis; a height below the diameter gives 0, a sphere.
        const float half = std::max(std::fabs(g.height) * s[axis] * 0.5f - r, 0.0f);
        Vector3 along;
        along[axis] = half;
        b.extents = Abs(pose.rotation * along) + Vector3(r, r, r);
        break;
    }
    case ColliderGeometry::Kind::Mesh: {
        if (!g.vertices || g.vertices->empty()) break;
        bool first = true;
        for (const Vector3& v : *g.vertices) {
            const Vector3 p = pose.position + pose.rotation * Vector3::Scale(v, pose.scale);
            // The first vertex replaces the starting box, which would otherwise pull the object's
            // own position into the result.
            if (first) b = Bounds(p, Vector3::zero);
            else b.Encapsulate(p);
            first = false;
        }
        break;
    }
    }
    return b;
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(this); }

} // namespace engine
