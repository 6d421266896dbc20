/*
 * Describes the sphere by its unscaled local centre and radius, as stored.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.center = center_;
    g.radius = radius_;
    return g;
}

} // namespace engine
