#pragma once
#include "engine/physics/WheelFrictionCurve.h"

namespace engine {

// The tyre and wheel-spin arithmetic of the WheelCollider, without the physics world.
//
// Slips (dimensionless; the curves are read at their magnitude):
//   forward slip  = (v_long − ω·r) / max(|v_long|, kMinSlipSpeed)
//                   positive while braking (the tyre turns slower than the ground passes),
//                   negative while driving (wheel spin); 1 for a locked wheel.
//   sideways slip = atan2(v_lat, max(|v_long|, kMinSlipSpeed)), the slip angle in radians,
//                   positive while the contact slides to the wheel's right.
// v_long and v_lat are the velocity of the contact point relative to the ground along the
// wheel's rolling and sideways directions on the ground plane; ω is the spin (rad/s,
// positive rolling forward) and r the radius. The floor on the speed keeps the slips finite
// at a standstill.
//
// Forces: each direction's curve value × load, against its slip. When the two together ask
// for more than the friction ellipse allows (each axis' budget = its curve's peak × load),
// both are scaled down by the same factor onto the ellipse.
class TireModel {
public:
    static constexpr float kMinSlipSpeed = 0.5f; // m/s

    struct State {
        float load = 0;          // N pressing the tyre onto the ground (the suspension force)
        float forwardSpeed = 0;  // v_long, m/s
        float sidewaysSpeed = 0; // v_lat, m/s
        float spin = 0;          // ω, rad/s
        float radius = 0.5f;     // m
    };
    struct Forces {
        float forwardSlip = 0;
        float sidewaysSlip = 0;
        float forwardForce = 0;  // N along the rolling direction (positive drives forward)
        float sidewaysForce = 0; // N along the sideways direction (positive to the right)
        float ellipseScale = 1;  // 1 when inside the friction ellipse
    };

    static float ForwardSlip(float forwardSpeed, float spin, float radius);
    static float SidewaysSlip(float forwardSpeed, float sidewaysSpeed);
    // The forces at this state's slips.
    static Forces Evaluate(const State& state, const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways);

    // One physics step of a wheel and its tyre.
    struct Input {
        State state; // at the start of the step
        float dt = 0.02f;
        float inertia = 1;     // kg·m² (the wheel collider uses ½·m·r²)
        float motorTorque = 0; // N·m, positive drives forward
        float brakeTorque = 0; // N·m, opposes the spin up to this much, never reverses it
        float dampingRate = 0; // N·m per rad/s of spin
        // How readily the body gives at the contact along each direction: 1 / (its effective
        // mass there, shared among the grounded wheels). 0 for a body that does not move.
        float inverseForwardMass = 0;
        float inverseSidewaysMass = 0;
    };
    struct Output {
        float spin = 0;      // ω at the end of the step
        Forces forces;       // the forces to apply over the step, with the slips they were read at
        bool locked = false; // the brake held the wheel still
    };
    // Backward Euler per direction: each force is the curve's value at the slip the contact
    // reaches by the end of the step, given how the body (and, forward, the wheel's spin)
    // responds to that force; found by a safeguarded Newton iteration. So the tyre neither
    // overshoots nor rings at a 0.02 s step, holds a braked car still and lets the slip
    // settle at low speed. Spin: I·dω/dt = motor − brake − forward force·r − damping·ω; the
    // wheel locks when the brake can hold it within the step. Outside the ellipse both
    // forces are scaled onto it, and the spin follows the reduced forward force.
    static Output Step(const Input& input, const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways);
};

} // namespace engine
