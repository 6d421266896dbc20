#pragma once
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsEdits.h"

namespace engine {

namespace detail {
struct BodyEntry;
}

// How AddForce and its kin use their vector.
enum class ForceMode {
    Force,          // N, integrated over the next physics step
    Acceleration,   // m/s², integrated over the next step whatever the mass
    Impulse,        // N·s, applied at once
    VelocityChange, // m/s, applied at once whatever the mass
};

// Per world axis locks of a rigid body (bit values as files write them).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// A body the physics world moves. Its colliders are the ones on its object and on the
// children below it that have no rigid body of their own; they form one compound body.
// After each physics step the object's transform follows the body; writing the transform
// (of the object or of a parent) teleports the body to it at the next step or query, and
// keeps its velocity.
//
// Units and conventions: velocities in m/s, angular velocity in radians per second about
// the axis it points along (the same sense as Quaternion::AngleAxis), forces in N.
// Drag: each step velocity *= 1 / (1 + drag·dt); angularDrag does the same to the angular
// velocity. Constraints lock world axes for the solver and the integration only: setting
// position, rotation, MoveRotation or MovePosition still moves a locked axis.
// Mass properties: the centre of mass and the inertia come from the solid colliders (mass
// shared by volume) unless set; a body without solid colliders has the inertia of a solid
// sphere 1 m across. An explicit centre of mass moves the origin of the inertia, not its
// size. Bodies rest after a while below 0.1 m/s and 0.1 rad/s; one with wheel colliders
// never does. Forces on a kinematic body, or one not in the world, are ignored.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float kg); // kept above zero
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool on) {
        useGravity_ = on;
        detail::NoteEdit();
    }
    // Moved only by MovePosition/MoveRotation and transform writes; pushes dynamic bodies
    // without being pushed.
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool on) {
        isKinematic_ = on;
        detail::NoteEdit();
    }
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints c);
    // The angular speed is clamped to this each step (rad/s, default 7).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void set_maxAngularVelocity(float radiansPerSecond);

    // In the object's frame (position and rotation, not scale).
    Vector3 centerOfMass() const;
    void set_centerOfMass(const Vector3& local);
    // Back to the centre of mass the colliders give.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments (kg·m²) and the rotation of their axes in the object's frame.
    Vector3 inertiaTensor() const;
    Quaternion inertiaTensorRotation() const;

    Vector3 velocity() const;
    void set_velocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void set_angularVelocity(const Vector3& radiansPerSecond);

    // The pose of the body's object; setting teleports the body and the transform now.
    Vector3 position() const;
    void set_position(const Vector3& p);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& q);
    // The pose the body takes at the next physics step (kinematic bodies move there with
    // the velocity that takes, so they push what they meet). Locks do not hold these back.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // Velocity of a world point moving with the body (linear plus the turn about the centre of mass).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes();

    // Editor fields.
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7;

    bool hasCenterOfMass_ = false;
    Vector3 centerOfMass_;
    // Motion kept while the body is not in the world (inactive object, before OnEnable).
    Vector3 velocity_;
    Vector3 angularVelocity_;

    detail::BodyEntry* entry_ = nullptr; // set by the PhysicsWorld while the body is in it
};

} // namespace engine
