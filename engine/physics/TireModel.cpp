#include "engine/physics/TireModel.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float SignedValue(const WheelFrictionCurve& curve, float slip) {
    const float v = curve.Evaluate(slip);
    return slip < 0 ? -v : v;
}

float SpeedScale(float forwardSpeed) { return std::max(std::fabs(forwardSpeed), TireModel::kMinSlipSpeed); }

// Scales the two forces onto the friction ellipse; returns the factor. Inlined: it runs for
// every wheel every step.
[[gnu::always_inline]] inline float FitEllipse(float& fx, float& fy, float budgetX, float budgetY) {
    float demand = 0;
    if (budgetX > 0) demand += (fx / budgetX) * (fx / budgetX);
    if (budgetY > 0) demand += (fy / budgetY) * (fy / budgetY);
    if (demand <= 1) return 1;
    const float scale = 1 / std::sqrt(demand);
    fx *= scale;
    fy *= scale;
    return scale;
}

// A force against the slip speed and its slope there, read together (the sideways pair shares
// one atan2).
struct ForceAt {
    float force = 0;
    float slope = 0;
};

// The slip speed at the end of a step and the force there.
struct SlipSolution {
    float x = 0;
    float force = 0;
};

// Solves x = x0 + k·force(x) for the slip speed x at the end of a step, where force opposes
// x and is bounded by `bound`: the root lies within x0 ± k·bound. Newton steps, kept inside
// the bracket (bisection when a step would leave it). Kept out of line: inlined into
// TireModel::Step, its loop saved and restored Step's values around every atan call.
template <class Eval>
[[gnu::noinline]] SlipSolution SolveSlipSpeed(float x0, float k, float bound, Eval&& eval) {
    if (k <= 0 || bound <= 0) return {x0, eval(x0).force};
    float lo = x0 - k * bound, hi = x0 + k * bound;
    float x = std::clamp(x0 + k * eval(x0).force, lo, hi);
    for (int i = 0; i < 40; ++i) {
        const ForceAt at = eval(x);
        const float gx = x - x0 - k * at.force;
        if (std::fabs(gx) < 1e-6f) return {x, at.force};
        if (gx < 0) lo = x;
        else hi = x;
        const float d = 1 - k * std::min(at.slope, 0.0f); // force falls as x rises: d ≥ 1
        float next = x - gx / d;
        if (!(next > lo && next < hi)) next = 0.5f * (lo + hi);
        if (next == x) return {x, at.force};
        x = next;
    }
    return {x, eval(x).force};
}
} // namespace

float TireModel::ForwardSlip(float forwardSpeed, float spin, float radius) {
    return (forwardSpeed - spin * radius) / SpeedScale(forwardSpeed);
}

float TireModel::SidewaysSlip(float forwardSpeed, float sidewaysSpeed) {
    return std::atan2(sidewaysSpeed, SpeedScale(forwardSpeed));
}

TireModel::Forces TireModel::Evaluate(const State& s, const WheelFrictionCurve& forward,
                                      const WheelFrictionCurve& sideways) {
    Forces f;
    f.forwardSlip = ForwardSlip(s.forwardSpeed, s.spin, s.radius);
    f.sidewaysSlip = SidewaysSlip(s.forwardSpeed, s.sidewaysSpeed);
    const float load = std::max(s.load, 0.0f);
    // The force acts against the slip: braking slip pulls back, wheel spin pushes forward.
    f.forwardForce = -SignedValue(forward, f.forwardSlip) * load;
    f.sidewaysForce = -SignedValue(sideways, f.sidewaysSlip) * load;
    f.ellipseScale = FitEllipse(f.forwardForce, f.sidewaysForce, forward.peak() * load, sideways.peak() * load);
    return f;
}

TireModel::Output TireModel::Step(const Input& in, const WheelFrictionCurve& forward,
                                  const WheelFrictionCurve& sideways) {
    const State& s = in.state;
    const float load = std::max(s.load, 0.0f);
    const float r = s.radius;
    const float dt = in.dt;
    const float inertia = std::max(in.inertia, 1e-6f);
    const float scale = SpeedScale(s.forwardSpeed);
    const float brake = std::fabs(in.brakeTorque);
    // Damping is taken at the end of the step: ω' (1 + β) = ω + (torques)·dt/I.
    const float beta = std::max(in.dampingRate, 0.0f) * dt / inertia;

    // Forward force against the slip speed x = v_long − ω·r (and its slope in x).
    auto fx = [&](float x) {
        return ForceAt{-SignedValue(forward, x / scale) * load, -forward.Slope(x / scale) * load / scale};
    };
    const float boundX = forward.peak() * load;

    Output out;
    float forceX = 0;
    float brakeOnWheel = 0;
    auto spinAfter = [&](float force) {
        return (s.spin + (in.motorTorque + brakeOnWheel - force * r) * dt / inertia) / (1 + beta);
    };
    // Rolling with the brake's torque on the wheel: x' = v + F·dt/m − ω'·r.
    auto roll = [&] {
        const float kWheel = dt * r * r / (inertia * (1 + beta));
        const float x0 = s.forwardSpeed - r * (s.spin + (in.motorTorque + brakeOnWheel) * dt / inertia) / (1 + beta);
        forceX = SolveSlipSpeed(x0, dt * in.inverseForwardMass + kWheel, boundX, fx).force;
        out.spin = spinAfter(forceX);
        if (out.spin * brakeOnWheel > 0) out.spin = 0; // the brake stops it, never turns it back
    };
    if (brake > 0) {
        // Locked: ω' = 0, x' = v + F·dt/m. The brake holds if it can supply what that takes.
        const float lockedForce = SolveSlipSpeed(s.forwardSpeed, dt * in.inverseForwardMass, boundX, fx).force;
        const float needed = -s.spin * inertia / dt - in.motorTorque + lockedForce * r;
        if (std::fabs(needed) <= brake) {
            out.locked = true;
            out.spin = 0;
            forceX = lockedForce;
        } else {
            brakeOnWheel = needed > 0 ? brake : -brake;
            roll();
        }
    } else {
        roll();
    }

    // Sideways force against v_lat, which the body alone answers.
    // scale > 0, so atan(y / scale) is atan2(y, scale) without its quadrant cases (the solve
    // reads it a few times per step). Inlined into the solve's loop, which called it otherwise.
    auto fy = [&](float y) __attribute__((always_inline)) {
        const float angle = std::atan(y / scale);
        return ForceAt{-SignedValue(sideways, angle) * load,
                       -sideways.Slope(angle) * load * scale / (scale * scale + y * y)};
    };
    const float boundY = sideways.peak() * load;
    float forceY = SolveSlipSpeed(s.sidewaysSpeed, dt * in.inverseSidewaysMass, boundY, fy).force;

    out.forces.ellipseScale = FitEllipse(forceX, forceY, boundX, boundY);
    if (out.forces.ellipseScale < 1 && !out.locked) {
        // Less grip: the wheel spins more freely (but the brake still never reverses it).
        out.spin = spinAfter(forceX);
        if (out.spin * brakeOnWheel > 0) out.spin = 0;
    }
    out.forces.forwardForce = forceX;
    out.forces.sidewaysForce = forceY;
    // The slips the contact ends the step at.
    const float endForward = s.forwardSpeed + forceX * dt * in.inverseForwardMass;
    const float endSideways = s.sidewaysSpeed + forceY * dt * in.inverseSidewaysMass;
    out.forces.forwardSlip = (endForward - out.spin * r) / scale;
    out.forces.sidewaysSlip = std::atan(endSideways / scale);
    return out;
}

} // namespace engine
