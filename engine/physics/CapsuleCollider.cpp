/*
 * Copies the capsule's fields unscaled and unchecked; Collider::bounds clamps the axis and drops
 * signs.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.center = center_;
    g.radius = radius_;
    g.height = height_;
    g.direction = direction_;
    return g;
}

} // namespace engine
