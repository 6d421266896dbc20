/*
 * Reports the box unscaled, in its own frame; Collider::bounds applies the transform's scale.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.center = center_;
    g.size = size_;
    return g;
}

} // namespace engine
