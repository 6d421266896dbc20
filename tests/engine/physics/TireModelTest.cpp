#include "engine/physics/TireModel.h"
#include "engine/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(TireModel_, StepLandsOnTheReferenceSolveOverWheelStates) {
    // Results of the step as solved with plain Newton steps from an explicit first guess down
    // to a residual of 1e-6 m/s of slip speed. Any faster solve must land on the same root: the
    // forces within what 1e-6 m/s of slip speed moves them by (1e-6 / k, with k the contact's
    // give per newton over the step), plus the rounding of the curve itself (a few float steps
    // of the load), which no float solve gets below.
    const WheelFrictionCurve curves[] = {
        {0.4f, 1, 0.8f, 0.5f, 1},  // the game's forward curve
        {0.2f, 1, 0.5f, 0.75f, 1}, // its sideways curve
        {0, 1, 0.5f, 0.8f, 1},     // no rise: full grip from the first slip
    };
    struct Result {
        float spin, forwardForce, sidewaysForce, forwardSlip, sidewaysSlip;
        bool locked;
    };
    struct Case {
        const char* name;
        int curve;              // forward curve; sideways is curves[1] (curves[2] with a curve 2)
        TireModel::State state; // load, forward speed, sideways speed, spin
        float motor, brake, inverseForwardMass, inverseSidewaysMass;
        Result expected;
    };
    const Case cases[] = {
        {"rolling freely", 0, {4000, 20, 0, 57.142857f}, 0, 0, 1/350.0f, 1/300.0f,
         {57.08084f, -29.919386f, 0, 0.0009998322f, 0, false}},
        {"pulling away hard", 0, {4000, 5, 0, 40}, 1500, 0, 1/350.0f, 1/300.0f,
         {52.84553f, 2000, 0, -2.6763299f, 0, false}},
        {"spinning far past the peak", 0, {5000, 12, 0.3f, 120}, 800, 0, 1/350.0f, 1/300.0f,
         {118.29269f, 2500, -1239.196f, -2.4382985f, 0.018113596f, false}},
        {"standing start", 0, {4000, 0, 0, 0}, 400, 0, 1/350.0f, 1/300.0f,
         {0.23791155f, 1101.0527f, 0, -0.040703505f, 0, false}},
        {"braking, not locked", 0, {4000, 15, 0, 40}, 0, 600, 1/350.0f, 1/300.0f,
         {39.70996f, -1691.8928f, 0, 0.066988945f, 0, false}},
        {"locked at speed", 0, {4000, 20, 0, 0}, 0, 5000, 1/350.0f, 1/300.0f,
         {0, -2000, 0, 0.9942857f, 0, true}},
        {"locked, sliding sideways", 0, {4000, 10, 4, 0}, 0, 5000, 1/350.0f, 1/300.0f,
         {0, -2000, -3447.396f, 0.98857147f, 0.36053813f, true}},
        {"sliding sideways", 1, {4000, 10, 6, 28.571428f}, 0, 0, 1/350.0f, 1/300.0f,
         {28.559685f, -18.34464f, -3000, 0.00030622483f, 0.5255838f, false}},
        {"sideways past the asymptote", 1, {4000, 3, 8, 8.571428f}, 300, 0, 1/350.0f, 1/300.0f,
         {8.82694f, 806.1235f, -3000, -0.014454921f, 1.2036226f, false}},
        {"reversing", 0, {4000, -6, 0.5f, -17}, -300, 0, 1/350.0f, 1/300.0f,
         {-17.700844f, -721.8518f, -2493.5798f, 0.025674423f, 0.05556962f, false}},
        {"no load", 0, {0, 10, 2, 20}, 200, 0, 1/350.0f, 1/300.0f,
         {23.170732f, 0, 0, 0.18902436f, 0.19739556f, false}},
        {"tiny speeds", 0, {4000, 0.01f, -0.004f, 0.02f}, 0, 0, 1/350.0f, 1/300.0f,
         {0.028261993f, -1.4660358f, 53.306816f, 4.9058348e-05f, -0.0008924252f, false}},
        {"light body, stiff tyre", 0, {6000, 2, 1.5f, 8}, 0, 0, 1/40.0f, 1/40.0f,
         {6.198509f, 310.83334f, -2845.5952f, -0.0070307255f, 0.038582064f, false}},
        {"heavy body, soft tyre", 1, {1500, 30, 2, 80}, 100, 0, 1/3000.0f, 1/3000.0f,
         {83.81979f, -442.6201f, -1052.2344f, 0.022004064f, 0.06633537f, false}},
        {"a curve with no rise", 2, {4000, 8, 1, 20}, 200, 0, 1/350.0f, 1/300.0f,
         {39.41154f, -2853.7424f, -2802.8833f, -0.74463874f, 0.10129476f, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TireModel::Input in;
        in.state = c.state;
        in.state.radius = 0.35f;
        in.inertia = 1.225f;
        in.motorTorque = c.motor;
        in.brakeTorque = c.brake;
        in.dampingRate = 0.25f;
        in.inverseForwardMass = c.inverseForwardMass;
        in.inverseSidewaysMass = c.inverseSidewaysMass;
        const TireModel::Output out =
            TireModel::Step(in, curves[c.curve], curves[c.curve == 2 ? 2 : 1]);
        const Result& want = c.expected;
        ASSERT_EQ(out.locked, want.locked);
        const float r = in.state.radius;
        const float beta = in.dampingRate * in.dt / in.inertia;
        const float wheelGive = out.locked ? 0 : in.dt * r * r / (in.inertia * (1 + beta));
        const float kx = in.dt * in.inverseForwardMass + wheelGive;
        const float ky = in.dt * in.inverseSidewaysMass;
        const float rounding = 1e-6f * std::max(in.state.load, 1.0f);
        const float forwardTolerance = 1e-6f / kx + rounding;
        const float sidewaysTolerance = 1e-6f / ky + rounding;
        EXPECT_NEAR(out.forces.forwardForce, want.forwardForce, forwardTolerance);
        EXPECT_NEAR(out.forces.sidewaysForce, want.sidewaysForce, sidewaysTolerance);
        // The spin answers the forward force; the slips the forces' change of the speeds.
        const float spinTolerance = forwardTolerance * r * in.dt / in.inertia + 1e-6f * std::fabs(want.spin);
        EXPECT_NEAR(out.spin, want.spin, spinTolerance);
        const float scale = std::max(std::fabs(in.state.forwardSpeed), TireModel::kMinSlipSpeed);
        EXPECT_NEAR(out.forces.forwardSlip, want.forwardSlip,
                    (forwardTolerance * in.dt * in.inverseForwardMass + r * spinTolerance) / scale + 1e-6f);
        EXPECT_NEAR(out.forces.sidewaysSlip, want.sidewaysSlip,
                    sidewaysTolerance * in.dt * in.inverseSidewaysMass / scale + 1e-6f);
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

TEST(WheelCollider_, SprungMassesBalanceOnEveryLayout) {
    // However many wheels, and whichever coordinates spread them, the shares add up to the mass
    // and balance about the centre of mass along each spread axis.
    struct Case {
        const char* name;
        std::vector<Vector3> wheels;
        Vector3 com;
    };
    const Case cases[] = {
        {"six-wheeled truck", {{-1, 0, 3}, {1, 0, 3}, {-1, 0, 0}, {1, 0, 0}, {-1, 0, -1.5f}, {1, 0, -1.5f}},
         Vector3(0.1f, 0.8f, 0.7f)},
        {"three-wheeler", {{0, 0, 1.2f}, {-0.7f, 0, -1}, {0.7f, 0, -1}}, Vector3(0, 0, 0.2f)},
        {"side by side", {{-1, 0, 0}, {0, 0, 0}, {2, 0, 0}}, Vector3(0.4f, 0, 0)},
        {"one spot", {{0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}}, Vector3(0.5f, 0, 0.5f)},
        {"uneven car", {{-0.9f, 0.1f, 1.4f}, {0.7f, 0, 1.2f}, {-0.8f, 0, -1.3f}, {0.85f, -0.1f, -1.25f}},
         Vector3(-0.05f, 0.4f, 0.1f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = WheelCollider::DistributeMass(c.wheels, c.com, 1000);
        ASSERT_EQ(m.size(), c.wheels.size());
        double total = 0, momentX = 0, momentZ = 0;
        for (size_t i = 0; i < m.size(); ++i) {
            EXPECT_GE(m[i], 0) << i;
            total += m[i];
            momentX += m[i] * c.wheels[i].x;
            momentZ += m[i] * c.wheels[i].z;
        }
        EXPECT_NEAR(total, 1000, 0.01);
        EXPECT_NEAR(momentX, 1000 * c.com.x, 0.05);
        EXPECT_NEAR(momentZ, 1000 * c.com.z, 0.05);
    }
}

} // namespace
