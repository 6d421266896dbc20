#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray or sphere cast found. `collider` is valid until that collider is destroyed.
struct RaycastHit {
    Vector3 point;      // world position of the hit (for a sphere cast: the touch point)
    Vector3 normal;     // unit surface normal, facing the ray
    float distance = 0; // along the (normalised) direction from the origin
    Collider* collider = nullptr;
    int triangleIndex = -1; // the triangle of a mesh collider, -1 for other shapes

    Rigidbody* rigidbody() const; // the collider's rigid body, nullptr when static
    Transform* transform() const; // the rigid body's transform, else the collider's
};

} // namespace engine
