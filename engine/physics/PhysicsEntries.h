#pragma once
// Internal to engine/physics: the Bullet side of the colliders and rigid bodies, kept by the
// PhysicsWorld (see PhysicsWorld.cpp for how they are built and kept in step).
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
} // namespace engine

namespace engine::detail {

// A transform's pose with its lossy scale, compared exactly: the world keeps the pose it
// last saw and treats any difference as a transform write.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    // Inline: every sync compares each body's pose, many times a step.
    bool SameAs(const Pose& o) const {
        return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
               rotation.x == o.rotation.x && rotation.y == o.rotation.y && rotation.z == o.rotation.z &&
               rotation.w == o.rotation.w && scale.x == o.scale.x && scale.y == o.scale.y && scale.z == o.scale.z;
    }
};
Pose WorldPose(const Transform& t);
inline btTransform ToBt(const Pose& p) { return ToBt(p.position, p.rotation); }

// What a Bullet collision object's user index says it is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

struct BodyEntry;

constexpr size_t kNoWheelSlot = ~size_t{0};

struct ColliderEntry {
    Collider* collider = nullptr;
    // The collider's object and transform, which it keeps for life: each sync reads the
    // transform's stamps and the object's layer, and need not read the component for them.
    const GameObject* gameObject = nullptr;
    const Transform* transform = nullptr;
    uint64_t order = 0; // when it was enabled: the order of queries' and call-backs' results

    // The body it belongs to (nullptr: static), found by walking up the hierarchy; the walk is
    // repeated only when some transform's parent or the set of bodies changed.
    BodyEntry* owner = nullptr;
    std::vector<const Transform*> chain; // the collider's transform and its ancestors
    uint64_t hierarchyAt = 0; // Transform::hierarchyChangeCount() when `chain` was last found
    uint64_t bodiesVersion = 0;

    // What the Bullet side was built from. `pose` is the world pose of a static collider, or
    // the pose relative to the owner's object (composed from the local transforms between).
    bool built = false;
    ColliderGeometry geometry;
    Pose pose;
    uint64_t poseAt = ~uint64_t{0}; // changeCount() when pose last matched the transforms; none yet
    int layer = 0;
    bool trigger = false;

    // The Bullet side. The shape's frame is `offset` in the collider's frame (the centre).
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    btTransform offset = btTransform::getIdentity();
    bool concave = false; // a triangle mesh: never a compound child
    // Its own collision object: a static collider, or a trigger or triangle mesh that
    // follows its body (a "satellite"). nullptr for a compound child.
    std::unique_ptr<btCollisionObject> object;
    int childIndex = -1;
    // The object's broadphase box as last worked out, and the transform it came from (see Rebox).
    bool boxed = false;
    btTransform boxedAt;
    btVector3 boxMin, boxMax;
};

struct BodyEntry {
    // First the fields each step's passes over the bodies read (the sync, the moves, the
    // damping, the wheels, the write-back): they share the entry's first lines.
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr; // rb's, kept for life (see ColliderEntry::transform)
    std::unique_ptr<btRigidBody> body;
    bool dirty = true; // colliders or centre of mass changed: rebuild at the next sync
    bool kinematic = false; // as last given to Bullet, like the settings below
    // MovePosition / MoveRotation for the next step (moveTo, turnTo below).
    bool movePosition = false, moveRotation = false;
    bool writeTransform = false; // moved by a Move*: its transform follows after the step
    int wheels = 0;
    size_t wheelSlot = kNoWheelSlot; // its place among the bodies with wheels, during StepWheels
    float maxAngularVelocity = 7;
    float dampingDt = -1, drag = -1, angularDrag = -1;
    uint64_t syncPoseAt = ~uint64_t{0}; // Transform::changeCount() when syncPose was read; none yet

    // BodyPose's last answer and what it came from: the game reads a body's pose many times
    // between two moves. Valid while the Bullet transform (moved by the step, a teleport, a
    // set) is bitwise the one it was made from and comOffset has not changed since (the fields
    // a kept answer reads lie together, lastPose's scale with them); `comInverse` likewise.
    uint64_t comVersion = 0; // changes of comOffset
    mutable uint64_t poseComVersion = 0, comInverseVersion = 0;
    mutable bool poseKept = false, comInverseKept = false;
    mutable Vector3 posePosition;
    mutable Quaternion poseRotation;
    Pose lastPose; // the object's pose when the body and the transform last agreed
    mutable btTransform poseOf;
    Pose syncPose; // the object's pose during the current sync

    uint64_t order = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderEntry*> children; // by compound child index
    std::vector<ColliderEntry*> satellites;
    // The Bullet body's frame (centre of mass, principal axes) in the object's frame (its
    // changes counted in comVersion).
    btTransform comOffset = btTransform::getIdentity();
    btVector3 inertiaPerKg{0.1f, 0.1f, 0.1f};
    Vector3 autoCenterOfMass;

    // Settings as last given to Bullet.
    float mass = -1;
    bool useGravity = true;
    int constraints = -1;
    bool hasCenterOfMass = false;
    Vector3 centerOfMass;

    Vector3 moveTo;
    Quaternion turnTo;

    btVector3 stepStartVelocity{0, 0, 0};

    mutable btTransform poseObject; // the object's Bullet transform BodyPose's answer was made from
    mutable btTransform comInverse;
    // inertiaTensorRotation() as of comOffset `inertiaOf`, likewise.
    mutable btTransform inertiaOf;
    mutable Quaternion inertiaRotation;
    mutable bool inertiaKept = false;

    // The compound's box at `boxOf` as last worked out (see Rebox(world, body)): a teleport
    // boxes the body at one transform twice (it is also the interpolation transform), and the
    // step's pass over the boxes once more. Invalid once the compound is rebuilt.
    bool boxKept = false;
    btTransform boxOf;
    btVector3 boxLo, boxHi;
};

// Whether two vectors, or transforms, hold the same bits (their unused fourth lanes left out).
inline bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
inline bool SameBits(const btTransform& a, const btTransform& b) {
    return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis()[0], b.getBasis()[0]) &&
           SameBits(a.getBasis()[1], b.getBasis()[1]) && SameBits(a.getBasis()[2], b.getBasis()[2]);
}
// comOffset.inverse(), kept until comOffset changes.
const btTransform& ComInverse(const BodyEntry& body);

// The pose of the body's object as Bullet has it.
Pose BodyPose(const BodyEntry& body);
// Puts the body (and, when asked, its object's transform) at this object pose, keeping its
// velocity, and wakes it.
void PlaceBody(BodyEntry& body, const Vector3& position, const Quaternion& rotation, bool writeTransform);
// Gives Bullet the body's axis locks (world axes; they scale forces, impulses and velocities).
void ApplyLocks(BodyEntry& body, RigidbodyConstraints constraints);
// Rebuilds what changed (a body added this frame has no mass properties until then).
void SyncIfDirty(const BodyEntry& body);
// Gives the broadphase the box of the collider's own object (as updateSingleAabb does) and
// keeps it with the transform it came from: while the object stays there, the world's pass
// over every box hands the broadphase that box again instead of working it out anew.
void Rebox(btCollisionWorld& world, ColliderEntry& e);
// Gives the broadphase the body's box as updateSingleAabb does (the same call with the same
// box), the shape's box at a transform it was last worked out at taken from the body's entry.
void Rebox(btCollisionWorld& world, BodyEntry& b);

} // namespace engine::detail
