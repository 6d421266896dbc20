#include "engine/physics/TireModel.h"
#include "engine/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace engine;

namespace {

const WheelFrictionCurve kCurve{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};

TEST(WheelFrictionCurve_, RisesToTheExtremumThenEasesToTheAsymptote) {
    struct Case {
        float slip;
        float expected;
    };
    const Case cases[] = {
        {0, 0},
        {0.2f, 2 * (1 - 0.125f)},  // half way up: 1 - (1/2)³, times stiffness 2
        {-0.2f, 2 * (1 - 0.125f)}, // the curve reads the magnitude
        {0.4f, 2},                 // extremum
        {0.6f, 2 * 0.75f},         // half way down: smoothstep 1/2
        {0.8f, 1},                 // asymptote
        {5, 1},                    // flat beyond
    };
    for (const Case& c : cases) EXPECT_NEAR(kCurve.Evaluate(c.slip), c.expected, 1e-5f) << c.slip;
    EXPECT_FLOAT_EQ(kCurve.peak(), 2);
    // The slope is the curve's derivative, flat at both ends of each piece.
    for (float s : {0.05f, 0.3f, 0.5f, 0.7f, 1.0f}) {
        const float h = 1e-3f;
        EXPECT_NEAR(kCurve.Slope(s), (kCurve.Evaluate(s + h) - kCurve.Evaluate(s - h)) / (2 * h), 2e-2f) << s;
    }
    EXPECT_NEAR(kCurve.Slope(0), 3 * 2 / 0.4f, 1e-4f);
    EXPECT_NEAR(kCurve.Slope(0.4f), 0, 1e-5f);
}

TEST(TireModel_, SlipsAsDocumented) {
    // Locked wheel at 10 m/s: +1; rolling freely: 0; spinning up from rest: negative, finite.
    EXPECT_FLOAT_EQ(TireModel::ForwardSlip(10, 0, 0.5f), 1);
    EXPECT_FLOAT_EQ(TireModel::ForwardSlip(10, 20, 0.5f), 0);
    EXPECT_FLOAT_EQ(TireModel::ForwardSlip(0, 2, 0.5f), -1 / TireModel::kMinSlipSpeed);
    EXPECT_FLOAT_EQ(TireModel::SidewaysSlip(10, 10), std::atan(1.0f));
    EXPECT_FLOAT_EQ(TireModel::SidewaysSlip(-10, -10), -std::atan(1.0f));
}

TEST(TireModel_, ForcesFollowTheCurvesAgainstTheSlipWithinTheEllipse) {
    struct Case {
        const char* name;
        float vLong, spin, vLat, fx, fy;
    };
    const float load = 1000;
    const float r = 0.5f;
    // curve(|s|) × load against the slip; 0.2 forward slip gives 2 × 0.875 × load.
    const Case cases[] = {
        {"rolling", 10, 20, 0, 0, 0},
        {"braking 0.2", 10, 16, 0, -1750, 0},
        {"driving 0.2", 10, 24, 0, 1750, 0},
        {"locked", 10, 0, 0, -1000, 0},
        {"sliding right", 10, 20, std::tan(0.2f) * 10, 0, -1750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TireModel::State s{load, c.vLong, c.vLat, c.spin, r};
        const auto f = TireModel::Evaluate(s, kCurve, kCurve);
        EXPECT_NEAR(f.forwardForce, c.fx, 1);
        EXPECT_NEAR(f.sidewaysForce, c.fy, 1);
        EXPECT_FLOAT_EQ(f.ellipseScale, 1);
    }
    // Both at their extremum ask for √2 × the budget: both scaled by 1/√2 onto the ellipse.
    TireModel::State both{load, 10, std::tan(0.4f) * 10, 12, r};
    const auto f = TireModel::Evaluate(both, kCurve, kCurve);
    EXPECT_NEAR(f.ellipseScale, 1 / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(f.forwardForce, -2000 / std::sqrt(2.0f), 1);
    EXPECT_NEAR(f.sidewaysForce, -2000 / std::sqrt(2.0f), 1);
    EXPECT_NEAR(std::hypot(f.forwardForce, f.sidewaysForce), 2000, 1);
    // No load, no force.
    TireModel::State air{0, 10, 0, 0, r};
    EXPECT_EQ(TireModel::Evaluate(air, kCurve, kCurve).forwardForce, 0);
}

TEST(TireModel_, SpinFollowsTorqueOverInertiaAndTheBrakeNeverReverses) {
    TireModel::Input free; // no load: the wheel in the air
    free.inertia = 2;
    free.motorTorque = 100;
    EXPECT_FLOAT_EQ(TireModel::Step(free, kCurve, kCurve).spin, 100 / 2.0f * 0.02f);
    // Damping: the spin settles at torque / rate.
    TireModel::Input damped = free;
    damped.dampingRate = 4;
    for (int i = 0; i < 2000; ++i) damped.state.spin = TireModel::Step(damped, kCurve, kCurve).spin;
    EXPECT_NEAR(damped.state.spin, 25, 1e-3f);
    // A brake takes brake·dt/I off per step and holds at zero.
    TireModel::Input braking;
    braking.inertia = 2;
    braking.state.spin = 3;
    braking.brakeTorque = 100;
    braking.state.spin = TireModel::Step(braking, kCurve, kCurve).spin;
    EXPECT_FLOAT_EQ(braking.state.spin, 2);
    for (int i = 0; i < 5; ++i) braking.state.spin = TireModel::Step(braking, kCurve, kCurve).spin;
    EXPECT_EQ(braking.state.spin, 0);
    braking.motorTorque = 50; // less than the brake: stays locked
    EXPECT_TRUE(TireModel::Step(braking, kCurve, kCurve).locked);
    braking.motorTorque = -50;
    EXPECT_EQ(TireModel::Step(braking, kCurve, kCurve).spin, 0);
}

TEST(TireModel_, StepForceIsTheCurveAtTheSlipReachedByTheEndOfTheStep) {
    struct Case {
        const char* name;
        float speed, spin, lateral, inverseMass, brake;
    };
    const Case cases[] = {
        {"locked at speed", 20, 0, 0, 1 / 250.0f, 1e6f},
        {"light body, slow slide", 2, 4, 1.5f, 1 / 40.0f, 0},
        {"heavy body, fast", 30, 55, 2, 1 / 2000.0f, 0},
        {"braking, not locked", 15, 25, 0, 1 / 250.0f, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TireModel::Input in;
        in.state = {2500, c.speed, c.lateral, c.spin, 0.35f};
        in.inertia = 1.2f;
        in.brakeTorque = c.brake;
        in.inverseForwardMass = in.inverseSidewaysMass = c.inverseMass;
        const TireModel::Output out = TireModel::Step(in, kCurve, kCurve);
        const TireModel::Forces& f = out.forces;
        const float scale = f.ellipseScale;
        auto against = [](float slip) { return slip < 0 ? 1.0f : -1.0f; };
        EXPECT_NEAR(f.forwardForce, against(f.forwardSlip) * kCurve.Evaluate(f.forwardSlip) * 2500 * scale, 2);
        EXPECT_NEAR(f.sidewaysForce, against(f.sidewaysSlip) * kCurve.Evaluate(f.sidewaysSlip) * 2500 * scale, 2);
        // The force never carries the contact past zero slip within the step.
        const float startLateral = c.lateral;
        const float endLateral = c.lateral + f.sidewaysForce * in.dt * c.inverseMass;
        EXPECT_GE(endLateral * startLateral, 0);
        EXPECT_LE(std::hypot(f.forwardForce / 2.0f, f.sidewaysForce / 2.0f), 2500 * 1.0001f);
    }
}

TEST(TireModel_, ABrakedCarStandsStill) {
    // Parked on a slope: gravity pulls 2 m/s² along; a locked tyre holds it with no creep.
    TireModel::Input in;
    in.state = {2500, 0, 0, 0, 0.35f};
    in.inertia = 1.2f;
    in.brakeTorque = 2000;
    in.inverseForwardMass = 1 / 250.0f;
    float v = 0;
    for (int i = 0; i < 200; ++i) {
        v += 2 * in.dt; // the slope's pull over the step
        in.state.forwardSpeed = v;
        const auto out = TireModel::Step(in, kCurve, kCurve);
        v += out.forces.forwardForce * in.dt * in.inverseForwardMass;
        EXPECT_TRUE(out.locked);
    }
    EXPECT_NEAR(v, 0, 0.05f);
}

TEST(WheelCollider_, SprungMassesBalanceAboutTheCentreOfMass) {
    const std::vector<Vector3> car{{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    struct Case {
        const char* name;
        std::vector<Vector3> wheels;
        Vector3 com;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"centred", car, Vector3(0, 0.5f, 0), {250, 250, 250, 250}},
        // 0.3 m forward: the front axle carries (1.3 + 0.3) / 2.6 of the mass.
        {"nose heavy", car, Vector3(0, 0, 0.3f), {307.69f, 307.69f, 192.31f, 192.31f}},
        // Least squares along the line: shares a + b·z.
        {"in a line", {{0, 0, -1}, {0, 0, 0}, {0, 0, 1}}, Vector3(0, 0, 0.5f), {83.33f, 333.33f, 583.33f}},
        {"one", {{3, 0, 3}}, Vector3::zero, {1000}},
        // Centre of mass outside the wheels: the far side's share is cut to zero.
        {"outside", car, Vector3(0, 0, 5), {500, 500, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = WheelCollider::DistributeMass(c.wheels, c.com, 1000);
        ASSERT_EQ(m.size(), c.expected.size());
        for (size_t i = 0; i < m.size(); ++i) EXPECT_NEAR(m[i], c.expected[i], 0.05f) << i;
        EXPECT_NEAR(std::accumulate(m.begin(), m.end(), 0.0f), 1000, 0.01f);
    }
}

} // namespace
