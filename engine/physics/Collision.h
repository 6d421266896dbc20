#pragma once
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// One point of a contact, seen from the side that receives the call-back.
struct ContactPoint {
    Vector3 point;        // world position, midway between the two surfaces
    Vector3 normal;       // unit, from the other collider towards this one
    float separation = 0; // distance between the surfaces; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact between two colliders, as OnCollisionEnter/Stay/Exit see it. The pointers are
// valid during the call-back; keep Ref<> handles to hold on to them.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // its rigid body; nullptr for a static collider
    GameObject* gameObject = nullptr; // the other collider's object
    // Total impulse (N·s) the solver applied to this side in the step, along the normals:
    // its magnitude is the pair's total normal impulse. Zero on exit.
    Vector3 impulse;
    // Velocity of the other body minus this body's (at their centres of mass), taken before
    // the step resolved the contact.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts; // empty on exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(index); }
};

} // namespace engine
