/*
 * Answers from the hit collider: its attached body if it has one, else the collider itself; with
 * no collider, both calls return nullptr.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody()) return &rb->transform();
    return collider ? &collider->transform() : nullptr;
}

} // namespace engine
