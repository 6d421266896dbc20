/*
 * Works in two modes, chosen by entry_: while the PhysicsWorld holds the body, motion calls go to
 * the Bullet body in that entry; otherwise velocities stay in fields here and the pose in the
 * transform. OnEnable and OnDisable ask the world to add and remove the component. Changing the
 * centre of mass only marks the entry dirty, and the mass-property getters sync it before reading.
 * Forces and torques need an entry and a non-kinematic body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

using detail::FromBt;
using detail::ToBt;

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::set_mass(float kg) {
    // The floor keeps the mass positive: 0 or a negative value becomes 1e-7 kg.
    mass_ = std::max(kg, 1e-7f);
    detail::NoteEdit();
}
void Rigidbody::set_drag(float drag) { drag_ = std::max(drag, 0.0f); }
void Rigidbody::set_angularDrag(float drag) { angularDrag_ = std::max(drag, 0.0f); }
void Rigidbody::set_constraints(RigidbodyConstraints c) {
    constraints_ = c;
    detail::NoteEdit();
    // A body in the world gets the new locks at once; otherwise only the field holds them.
    if (entry_) detail::ApplyLocks(*entry_, c);
}

void Rigidbody::set_maxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f);
    detail::NoteEdit();
}

Vector3 Rigidbody::centerOfMass() const {
    // An explicit centre wins and needs no sync; the one from the colliders exists only in the
    // entry, hence zero outside the world.
    if (hasCenterOfMass_) return centerOfMass_;
    if (!entry_) return Vector3::zero;
    detail::SyncIfDirty(*entry_);
    return entry_->autoCenterOfMass;
}

void Rigidbody::set_centerOfMass(const Vector3& local) {
    hasCenterOfMass_ = true;
    centerOfMass_ = local;
    detail::NoteEdit();
    // The Bullet body is not touched here; SyncIfDirty picks the mark up before a getter reads
    // mass properties.
    if (entry_) entry_->dirty = true;
}

void Rigidbody::ResetCenterOfMass() {
    hasCenterOfMass_ = false;
    detail::NoteEdit();
    if (entry_) entry_->dirty = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Rotation and position only, no scale, since the centre is given in the unscaled object
    // frame.
    if (!entry_) return transform().position() + transform().rotation() * centerOfMass();
    detail::SyncIfDirty(*entry_);
    return FromBt(entry_->body->getCenterOfMassPosition());
}

Vector3 Rigidbody::inertiaTensor() const {
    // A solid sphere has 2/5·r² per kg; with r = 0.5 m that is 0.1, so 10 kg gives 1 kg·m² about
    // each axis.
    if (!entry_) return Vector3(0.1f, 0.1f, 0.1f) * mass_;
    detail::SyncIfDirty(*entry_);
    // Inertia is stored per kg, so the current mass_ is applied here on reading.
    return FromBt(entry_->inertiaPerKg) * mass_;
}

Quaternion Rigidbody::inertiaTensorRotation() const {
    if (!entry_) return Quaternion::identity;
    detail::SyncIfDirty(*entry_);
    const detail::BodyEntry& b = *entry_;
    // The normalised quaternion is cached and rebuilt only when comOffset differs in its bits from
    // the one it was made from, so repeated reads return the same value. The cache fields are
    // written through a const reference and must stay mutable.
    if (!b.inertiaKept || !detail::SameBits(b.inertiaOf, b.comOffset)) {
        b.inertiaRotation = FromBt(b.comOffset.getRotation()).normalized();
        b.inertiaOf = b.comOffset;
        b.inertiaKept = true;
    }
    return b.inertiaRotation;
}

Vector3 Rigidbody::velocity() const { return entry_ ? FromBt(entry_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::set_velocity(const Vector3& v) {
    if (!entry_) {
        velocity_ = v;
        return;
    }
    entry_->body->setLinearVelocity(ToBt(v));
    // A sleeping body is not integrated, so it is woken for the new velocity to take effect.
    entry_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return entry_ ? FromBt(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(const Vector3& w) {
    if (!entry_) {
        angularVelocity_ = w;
        return;
    }
    entry_->body->setAngularVelocity(ToBt(w));
    entry_->body->activate(true);
}

Vector3 Rigidbody::position() const { return entry_ ? detail::BodyPose(*entry_).position : transform().position(); }

void Rigidbody::set_position(const Vector3& p) {
    // PlaceBody takes a whole pose, so the current rotation is passed along unchanged.
    if (entry_) detail::PlaceBody(*entry_, p, rotation(), true);
    else transform().set_position(p);
}

Quaternion Rigidbody::rotation() const { return entry_ ? detail::BodyPose(*entry_).rotation : transform().rotation(); }

void Rigidbody::set_rotation(const Quaternion& q) {
    if (entry_) detail::PlaceBody(*entry_, position(), q, true);
    else transform().set_rotation(q);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!entry_) {
        transform().set_position(p);
        return;
    }
    // Only records the target; a second call before it is used replaces the first. Position and
    // rotation have separate flags, so either can be requested alone.
    entry_->movePosition = true;
    entry_->moveTo = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!entry_) {
        transform().set_rotation(q);
        return;
    }
    entry_->moveRotation = true;
    entry_->turnTo = q;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(force)); break;
    // Multiplying by mass cancels Bullet's division by it: 3 m/s² on 2 kg becomes 6 N.
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(force * mass_)); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(force * mass_)); break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    // For the mass-free modes the torque is scaled by the inertia about its axis.
    auto scaled = [&] {
        // The inertia is a plain per-axis factor only in the body's principal axes, so the torque
        // is turned into them (the transpose inverts a rotation), scaled, and turned back. With 2
        // kg and 0.1 per kg, a request of 5 rad/s² becomes 1 N·m.
        const btMatrix3x3& axes = b.getWorldTransform().getBasis();
        const btVector3 local = axes.transpose() * ToBt(torque);
        return axes * (local * entry_->inertiaPerKg * mass_);
    };
    switch (mode) {
    case ForceMode::Force: b.applyTorque(ToBt(torque)); break;
    case ForceMode::Acceleration: b.applyTorque(scaled()); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: b.applyTorqueImpulse(scaled()); break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    // Bullet expects the offset from the centre of mass in world axes, not the world point itself.
    const btVector3 arm = ToBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: b.applyForce(ToBt(force), arm); break;
    case ForceMode::Acceleration: b.applyForce(ToBt(force * mass_), arm); break;
    case ForceMode::Impulse: b.applyImpulse(ToBt(force), arm); break;
    case ForceMode::VelocityChange: b.applyImpulse(ToBt(force * mass_), arm); break;
    }
    b.activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Linear velocity plus ω × r: spinning at (0, 0, 2) about the centre, a point 1 m along x
    // gains (0, 2, 0) m/s.
    if (!entry_) return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
    const btRigidBody& b = *entry_->body;
    return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

void Rigidbody::WakeUp() {
    if (entry_) entry_->body->activate(true);
}

void Rigidbody::Sleep() {
    if (!entry_) return;
    btRigidBody& b = *entry_->body;
    if (b.getActivationState() == DISABLE_DEACTIVATION) return; // kinematic or on wheels
    // Zeroed before sleeping so the body does not resume its old motion when woken.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const { return entry_ && entry_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().Remove(this); }

} // namespace engine
