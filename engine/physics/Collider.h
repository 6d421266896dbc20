#pragma once
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsEdits.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Rigidbody;

// The shape a collider gives the physics world, in its own frame before scaling.
struct ColliderGeometry {
    enum class Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vector3 center;
    Vector3 size;                                   // box
    float radius = 0;                               // sphere, capsule
    float height = 0;                               // capsule, end to end
    int direction = 1;                              // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vector3>* vertices = nullptr; // mesh
    const std::vector<int>* triangles = nullptr;
    uint64_t meshVersion = 0;
    bool convex = false;

    bool operator==(const ColliderGeometry&) const = default;
};

// Base of the colliders. A collider under a Rigidbody (on its object or a child without a
// body of its own) is part of that body; otherwise it is static. Its object's layer
// decides what it meets (Physics::IgnoreLayerCollision). A trigger does not push: it
// reports OnTriggerEnter/Stay/Exit with the solid colliders that overlap it (two triggers
// never report each other). Contacts need a dynamic (non-kinematic) body on one side,
// triggers any body; colliders of one body never meet each other. Disabling the collider or
// its object takes it out of the world (without exit call-backs). Changes to the fields
// apply at the next physics step or query.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool on) {
        isTrigger_ = on;
        detail::NoteEdit();
    }
    const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
    void set_material(std::shared_ptr<PhysicMaterial> m) { material_ = std::move(m); }

    // The first enabled Rigidbody on this object or above it; nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The world box around the collider as its transforms stand now; empty (zero) while
    // the collider is disabled or inactive.
    virtual Bounds bounds() const;
    virtual ColliderGeometry geometry() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    friend void RegisterPhysicsTypes();

    // Editor fields.
    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> material_;
};

} // namespace engine
