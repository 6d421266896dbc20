#pragma once
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelFrictionCurve.h"

#include <vector>

namespace engine {

struct RaycastHit;

// The suspension spring: N/m, N·s/m, and the rest point as the compressed fraction of the
// suspension distance (0 fully extended, 1 fully compressed).
struct JointSpring {
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;
};

// The wheel's ground contact of the last physics step; all zeros while in the air.
struct WheelHit {
    Vector3 point;       // where the ray met the ground
    Vector3 normal;      // the ground's normal there
    Vector3 forwardDir;  // rolling direction on the ground plane (steer included)
    Vector3 sidewaysDir; // to the wheel's right on the ground plane
    float force = 0;     // suspension force, N
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    float forwardForce = 0;  // tyre force along forwardDir, N
    float sidewaysForce = 0; // tyre force along sidewaysDir, N
    Collider* collider = nullptr;
};

// A wheel of a rigid body, simulated by the physics world once per step before the body
// moves (it is not a Bullet shape: it takes part in no contacts, triggers or queries).
//
// Suspension: a ray from the wheel centre at full compression (the object's position +
// center) down the object's −up, suspensionDistance + radius long, that sees solid
// colliders on the layers the wheel's layer collides with, not those of its own body.
// With x the compression (suspensionDistance + radius − hit distance) and x₀ =
// targetPosition × suspensionDistance, the force along the object's up is
//     max(0, sprungMass·|g| + spring·(x − x₀) + damper·dx/dt),
// so a wheel carrying exactly its sprung mass rests at the target position, and any other
// load W rests at x₀ + (W − sprungMass·|g|) / spring. sprungMass is automatic unless set:
// the body's mass shared among its wheels so that their shares balance about the centre
// of mass (the least-squares split, which is mass / n for a symmetric car).
//
// Tyre: slips, forces and the wheel's spin as in TireModel::Step, with the suspension force
// as the load, the contact's velocity relative to the ground's body, and this wheel's share
// (1 / grounded wheels) of the body's effective mass at the contact, its locks taken into
// account: each force is the curve's at the slip the contact reaches by the end of the step,
// so the tyres hold a braked car still and settle rather than jitter at a 0.02 s step.
// Suspension and tyre forces act at forceAppPointDistance above the base of the wheel at
// rest (the rest centre minus radius), along the object's up; the ground's rigid body, if
// dynamic, gets the opposite force at the contact point.
//
// Spin: ½·mass·radius² of inertia, driven by motorTorque, slowed by brakeTorque, the tyre's
// forward force × radius and wheelDampingRate × ω, so rpm is the wheel's own; in the air
// only the torques turn it. Inputs are read once per step, after every FixedUpdate.
// Before the first step of its body the pose is the rest point (extension
// suspensionDistance × (1 − targetPosition)); in the air it is full extension.
class WheelCollider : public Collider {
public:
    WheelCollider();

    Vector3 center() const { return center_; }
    void set_center(const Vector3& c) { center_ = c; }
    float radius() const { return radius_; }
    void set_radius(float r) { radius_ = r; }
    float mass() const { return mass_; }
    void set_mass(float kg) { mass_ = kg; }
    float suspensionDistance() const { return suspensionDistance_; }
    void set_suspensionDistance(float d) { suspensionDistance_ = d; }
    float forceAppPointDistance() const { return forceAppPointDistance_; }
    void set_forceAppPointDistance(float d) { forceAppPointDistance_ = d; }
    float wheelDampingRate() const { return wheelDampingRate_; }
    void set_wheelDampingRate(float rate) { wheelDampingRate_ = rate; }
    const JointSpring& suspensionSpring() const { return suspensionSpring_; }
    void set_suspensionSpring(const JointSpring& s) { suspensionSpring_ = s; }
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void set_forwardFriction(const WheelFrictionCurve& c) { forwardFriction_ = c; }
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void set_sidewaysFriction(const WheelFrictionCurve& c) { sidewaysFriction_ = c; }

    // Inputs: degrees about the object's up (positive turns to the right), N·m.
    float steerAngle() const { return steerAngle_; }
    void set_steerAngle(float degrees) { steerAngle_ = degrees; }
    float motorTorque() const { return motorTorque_; }
    void set_motorTorque(float torque) { motorTorque_ = torque; }
    float brakeTorque() const { return brakeTorque_; }
    void set_brakeTorque(float torque) { brakeTorque_ = torque; }

    // The mass the suspension holds up (kg); a negative value goes back to automatic.
    float sprungMass() const;
    void set_sprungMass(float kg) { sprungMassSet_ = kg; }

    // Revolutions per minute, positive rolling forward.
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    // Fills `hit` with the ground contact (all zeros in the air) and says whether there is one.
    bool GetGroundHit(WheelHit& hit) const;
    // The slips of GetGroundHit alone (0 in the air), for readers that need no more of it.
    float forwardSlip() const { return grounded_ ? hit_.forwardSlip : 0.0f; }
    float sidewaysSlip() const { return grounded_ ? hit_.sidewaysSlip : 0.0f; }
    // Where the wheel is now (centre) and how it is turned (steer, then spin about its axle).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The position of GetWorldPose alone.
    Vector3 GetWorldPosition() const;
    // The same point through the wheel transform's own world matrix and rotation, whatever its
    // parent (GetWorldPosition() to within rounding).
    Vector3 GetFramePosition() const;
    // GetWorldPosition() in the frame of the transform's parent, worked out from the local poses
    // alone (no world matrix of the wheel) when that parent is a body at the root of the scene
    // with no zero scale (a car): the parent's TransformPoint of it is GetWorldPosition() to the
    // bit. false, `local` untouched, for any other parent.
    bool GetPositionInParent(Vector3& local) const;
    // The same from `self`, this wheel's own transform, for a caller that keeps it at hand.
    bool GetPositionInParent(const Transform& self, Vector3& local) const;

    Bounds bounds() const override;
    ColliderGeometry geometry() const override { return {}; }

    // Shares `mass` among wheels at these points (in the body's frame, only x and z count)
    // so that the shares add up to the mass and balance about `centerOfMass`: the shares of
    // least squares, negative ones cut to zero.
    static std::vector<float> DistributeMass(const std::vector<Vector3>& wheelPositions, const Vector3& centerOfMass,
                                             float mass);
    // The same into `shares` (the physics step keeps one buffer for every body).
    static void DistributeMass(const std::vector<Vector3>& wheelPositions, const Vector3& centerOfMass, float mass,
                               std::vector<float>& shares);

    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsTypes();

    // Ray of the suspension: from the wheel centre at full compression, downwards.
    Vector3 rayOrigin() const;
    Vector3 rayDirection() const;
    float rayLength() const;
    // The wheel centre's distance below the ray origin in the pose: the last step's, else the rest point.
    float poseExtension() const;

    // What the wheels need of their body in one step, read once for all its wheels (the wheels
    // only add forces, which move nothing until the body's step).
    struct BodyView {
        Rigidbody* body = nullptr;
        Vector3 linearFree;  // 1 on the world axes the locks leave free, else 0
        Vector3 angularFree;
        Vector3 centerOfMass;  // world
        Quaternion toInertia;  // world to the principal axes of the inertia
        Vector3 inertia;
        float mass = 1;
        // `rotation` is the body's (Rigidbody::rotation(), which the caller has at hand).
        static BodyView Of(Rigidbody& body, const Quaternion& rotation);
        // 1 / the body's effective mass at `point` along the unit `dir`, as its locks leave it.
        float InverseMass(const Vector3& point, const Vector3& dir) const;
    };
    // A wheel transform's up and forward in world space, and its heading turned by the steer.
    // A body's wheels mostly share their transforms' rotation, and in pairs their steer, so the
    // physics step hands one frame from wheel to wheel: what it holds is worked out again only
    // when the rotation or the steer differs bitwise from the last wheel's (the same inputs
    // give the same bits).
    struct Frame {
        Quaternion rotation;
        Vector3 up;    // rotation * up
        Vector3 ahead; // rotation * forward
        float steer = 0;
        Vector3 heading; // ahead turned by steer degrees about up
        bool turned = false, steered = false;
        void Turn(const Quaternion& to);
        const Vector3& Heading(float degrees);
    };
    // One physics step of this wheel; `ground` is the ray's hit (nullptr: in the air) from
    // `origin`, the ray's origin, with the wheel's transform turned by `rotation` (`frame` is
    // turned to it here), and `groundBody` the rigid body of the collider hit
    // (ground->rigidbody(), which the physics world knows already).
    void Simulate(float dt, const RaycastHit* ground, Rigidbody* groundBody, const BodyView& body,
                  const Vector3& origin, const Quaternion& rotation, Frame& frame, int groundedWheels,
                  float autoSprungMass, float gravity);
    void ClearContact();

    // Editor fields.
    Vector3 center_;
    float radius_ = 0.5f;
    float mass_ = 20;
    float suspensionDistance_ = 0.3f;
    float forceAppPointDistance_ = 0;
    float wheelDampingRate_ = 0.25f;
    JointSpring suspensionSpring_{35000, 4500, 0.5f};
    WheelFrictionCurve forwardFriction_{0.4f, 1, 0.8f, 0.5f, 1};
    WheelFrictionCurve sidewaysFriction_{0.2f, 1, 0.5f, 0.75f, 1};

    float steerAngle_ = 0;
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float sprungMassSet_ = -1;

    // Simulation state.
    float spin_ = 0;      // rad/s
    float spinAngle_ = 0; // degrees, for the pose
    float extension_ = 0; // wheel centre below the ray origin, m
    float autoSprungMass_ = 0;
    bool simulated_ = false;
    bool grounded_ = false;
    WheelHit hit_;
};

} // namespace engine
