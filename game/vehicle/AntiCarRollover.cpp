/*
 * Reduces a car's body roll each physics step and rights the car once it has tipped over. A step
 * measures how far each wheel's suspension is extended, turns the difference within each pair of
 * wheels into forces on the rigid body, and last checks the car's up axis. Init must come first,
 * as it supplies the wheels and the stiffness, which is zero until then.
 */
#include "game/vehicle/AntiCarRollover.h"

#include "game/frame/Utility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace DevAroridi {

using engine::Vector3;

void AntiCarRollover::Init(const std::vector<engine::Ref<engine::WheelCollider>>& wheels, float carMass) {
    carWheels = wheels;
    AntiRoll = carMass * AntiRollPerMass;
    wheelTravels.assign(carWheels.size(), WheelTravel{});
}

void AntiCarRollover::Start() { mRigidbody = GetComponent<engine::Rigidbody>(); }

void AntiCarRollover::FixedUpdate() {
    engine::Rigidbody* body = mRigidbody.Get();
    if (!body) {
        mRigidbody = GetComponent<engine::Rigidbody>();
        body = mRigidbody.Get();
    }
    // With fewer than four wheels the turn-over check is skipped as well.
    if (!body || carWheels.size() < 4) return;
    UpdateWheelTravels();
    // The wheels looked up once for the four pairs.
    engine::WheelCollider* wheels[4];
    for (int i = 0; i < 4; ++i) wheels[i] = carWheels[i].Get();
    auto pair = [&](int a, int b) {
        // A missing wheel drops just the pairs it belongs to: without wheel 1, pairs 2-3 and 0-2
        // still push.
        if (wheels[a] && wheels[b]) Push(*body, wheelTravels[a], wheelTravels[b]);
    };
    pair(0, 1);
    pair(2, 3);
    pair(0, 2);
    pair(1, 3);
    checkTurnOver(*body);
}

namespace {

// frame.InverseTransformPoint(p).y to the bit, from the one row of the inverse it needs: the
// wheel frame's inverse is wanted by nothing else in the step.
float LocalHeight(const engine::Transform& frame, const Vector3& p) {
    const engine::Vector4 row = frame.localToWorldMatrix().InverseRow(1);
    return row.x * p.x + row.y * p.y + row.z * p.z + row.w;
}

} // namespace

void AntiCarRollover::UpdateWheelTravels() {
    wheelTravels.resize(carWheels.size());
    for (size_t i = 0; i < carWheels.size(); ++i) {
        engine::WheelCollider* wheel = carWheels[i].Get();
        WheelTravel& t = wheelTravels[i];
        if (!wheel) {
            t = WheelTravel{};
            continue;
        }
        engine::Transform& frame = wheel->transform();
        t.up = frame.up();
        t.position = frame.position();
        engine::WheelHit hit;
        Vector3 p;
        if (wheel->GetGroundHit(hit)) {
            p = hit.point;
            t.hitGround = true;
        } else {
            p = t.position;
            p.y = Utility::FindCarGroundHeight(p, 0);
            t.hitGround = false;
        }
        // The local height is negative below the wheel frame: contact 0.5 down, radius 0.35 and
        // distance 0.2 give (0.5 - 0.35) / 0.2 = 0.75.
        const float distance = wheel->suspensionDistance();
        // A wheel without suspension travel counts as compressed rather than dividing by zero.
        const float c = distance > 0 ? (-LocalHeight(frame, p) - wheel->radius()) / distance : 0;
        // Off the ground the value is squeezed towards full extension: 0 becomes 0.7, 0.75 becomes
        // 0.925 and 1 stays 1.
        t.travel = t.hitGround ? c : c * 0.3f + 0.7f;
    }
}

// Works from the travels stored by the last UpdateWheelTravels; a and b must be below the wheel
// count.
void AntiCarRollover::AntiRollover(int a, int b) {
    engine::WheelCollider* wa = carWheels[a].Get();
    engine::WheelCollider* wb = carWheels[b].Get();
    engine::Rigidbody* body = mRigidbody.Get();
    if (!wa || !wb || !body) return;
    Push(*body, wheelTravels[a], wheelTravels[b]);
}

void AntiCarRollover::Push(engine::Rigidbody& body, const WheelTravel& ta, const WheelTravel& tb) const {
    if (!ta.hitGround && !tb.hitGround) return;
    // At AntiRoll 12000 (a 1500 kg car), travels of 0.75 and 0.25 give 6000: down on a, up on b.
    const float force = (ta.travel - tb.travel) * AntiRoll;
    if (force > 0) body.AddForceAtPosition(ta.up * -force, ta.position);
    body.AddForceAtPosition(tb.up * force, tb.position);
}

void AntiCarRollover::checkTurnOver() {
    if (engine::Rigidbody* body = mRigidbody.Get()) checkTurnOver(*body);
}

void AntiCarRollover::checkTurnOver(engine::Rigidbody& body) {
    // The up axis's y is the cosine of the tilt, so this acts past 90 degrees: at 100 it is about
    // -0.17.
    if (transform().up().y >= 0) return;
    body.set_angularVelocity(Vector3::zero);
    body.set_rotation(engine::Quaternion::LookRotation(transform().forward(), Vector3::up));
}

} // namespace DevAroridi
