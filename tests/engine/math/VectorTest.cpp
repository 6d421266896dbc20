/*
 * Checks the arithmetic of Vector2, Vector3 and Vector4 on small examples with results worked out
 * by hand. Most results go through EXPECT_EQ, which uses the vectors' own approximate operator==,
 * so a match there means equal within its tolerance. Where that would hide an error, or where
 * rounding needs more room, the tests compare floats, or use EXPECT_NEAR or Near instead. Angles
 * are in degrees and follow the left-handed axes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using mathtest::Near;

TEST(VectorTest, CrossFollowsTheLeftHandedAxes) {
    struct Case {
        Vector3 a, b, cross;
    };
    const Case cases[] = {
        {Vector3::up, Vector3::forward, Vector3::right},        {Vector3::forward, Vector3::right, Vector3::up},
        {Vector3::right, Vector3::up, Vector3::forward},        {Vector3::forward, Vector3::up, Vector3::left},
        {Vector3{2, 0, 0}, Vector3{0, 3, 0}, Vector3{0, 0, 6}},
    };
    // Swapping the operands flips the sign, so forward x up is left. The result is not normalized:
    // lengths 2 and 3 at a right angle give 6.
    for (const Case& c : cases) EXPECT_EQ(Vector3::Cross(c.a, c.b), c.cross);
}

TEST(VectorTest, NormalizedOfTinyVectorsIsZero) {
    // The third vector has components of 5e-6 but a length of about 8.7e-6, so the cutoff applies
    // to the length. A length of 1e-5 still counts as too small.
    const Vector3 tiny[] = {Vector3::zero, {1e-6f, 0, 0}, {5e-6f, 5e-6f, 5e-6f}, {0, -1e-5f, 0}};
    for (const Vector3& v : tiny) {
        // The squared length is compared exactly because operator== would also accept a tiny
        // vector that was returned unchanged as equal to zero.
        EXPECT_EQ(v.normalized().sqrMagnitude(), 0.0f) << ::testing::PrintToString(v);
        Vector3 copy = v;
        copy.Normalize();
        EXPECT_EQ(copy.sqrMagnitude(), 0.0f);
    }
    EXPECT_EQ(Vector2(3e-6f, 4e-6f).normalized().sqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector4(0, 0, 0, 1e-6f).normalized().sqrMagnitude(), 0.0f);

    // Just above the threshold still normalizes.
    EXPECT_TRUE(Near(Vector3(2e-5f, 0, 0).normalized(), Vector3::right));
    EXPECT_TRUE(Near(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f)));
    EXPECT_EQ(Vector2(0, -3).normalized(), Vector2::down);
}

TEST(VectorTest, EqualityIsApproximate) {
    Vector3 a{1, 2, 3};
    // The tolerance lies between these two cases: a difference of 5e-6 counts as equal and one of
    // 2e-5 does not.
    EXPECT_TRUE(a == Vector3(1, 2, 3.000005f));
    EXPECT_FALSE(a == Vector3(1, 2, 3.00002f));
    EXPECT_TRUE(a != Vector3(1.001f, 2, 3));
    EXPECT_TRUE(Vector2(1, 1) == Vector2(1.000001f, 0.999999f));
    EXPECT_FALSE(Vector4(0, 0, 0, 0) == Vector4(0, 0, 0, 1e-4f));
}

TEST(VectorTest, LerpClampsItsFactor) {
    Vector3 a{0, 10, 0}, b{10, 20, -10};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, 15, -5));
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    // Beyond the end the line simply continues: a + 2 * (b - a) = (0, 10, 0) + (20, 20, -20).
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, 30, -20));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 2}, 7.0f), Vector2(4, 2));
    EXPECT_EQ(Vector4::Lerp({0, 0, 0, 0}, {4, 2, 1, 8}, -1.0f), Vector4::zero);
}

TEST(VectorTest, Angles) {
    EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3(-3, 0, 0)), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3(1, 1, 0), Vector3(0, 5, 0)), 45.0f, 1e-4f);
    // A zero vector has no direction, so the angle is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    // Small angles stay accurate (acos of a dot product would read 0 here).
    EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3(1, 1e-4f, 0)), 1e-4f * Mathf::Rad2Deg, 1e-6f);

    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    // The sign depends on the side the axis is seen from: the same turn to the left is -90 about
    // up and 90 about down.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::down), 90.0f, 1e-4f);

    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2(1, 0), Vector2(-1, -1)), 135.0f, 1e-4f);
}

TEST(VectorTest, ProjectionsAndReflection) {
    Vector3 v{3, 4, 5};
    // The dot product is 8 and the squared length of the normal is 4, so the result is 8 / 4 = 2
    // times (0, 2, 0).
    EXPECT_EQ(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0)); // normal need not be unit
    // This is what remains of v once the projection is taken away: (3, 4, 5) - (0, 4, 0).
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3(0, 2, 0)), Vector3(3, 0, 5));
    // Dividing by the squared length would be 0 / 0 here, so a zero normal has to give zero.
    EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::Reflect(Vector2(1, -2), Vector2::up), Vector2(1, 2));
}

TEST(VectorTest, ClampMagnitudeAndMoveTowards) {
    // The length is 50, so every component shrinks by a factor of 10, while the shorter vector on
    // the next line stays as it is.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 30, 40), 5), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(0, 0, 10), 4), Vector3(0, 0, 4));
    // Only 3 units are left, so a step of 4 ends on the target and does not pass it.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(0, 0, 3), 4), Vector3(0, 0, 3));
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(6, 8), 5), Vector2(3, 4));
}

TEST(VectorTest, SlerpTurnsTheDirectionAndLerpsTheLength) {
    Vector3 half = Vector3::Slerp(Vector3::right * 2.0f, Vector3::forward * 4.0f, 0.5f);
    // Lengths 2 and 4 average to 3. A plain Lerp would give (1, 0, 2), which is only about 2.24
    // long and not at 45 degrees.
    EXPECT_NEAR(half.magnitude(), 3.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3(1, 0, 1)), 0.0f, 1e-3f);
    EXPECT_EQ(Vector3::Slerp(Vector3::right, Vector3::up, 5.0f), Vector3::up);

    // Opposite directions still turn through a perpendicular instead of passing through zero.
    Vector3 across = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
    EXPECT_NEAR(across.magnitude(), 1.0f, 1e-5f);
    // Every perpendicular is equally short here, so the test does not fix which one is used.
    EXPECT_NEAR(Vector3::Dot(across, Vector3::right), 0.0f, 1e-5f);
}

TEST(VectorTest, SmoothDampReachesTheTarget) {
    Vector3 position{0, 0, 0}, velocity;
    const Vector3 target{3, -4, 12};
    // The same velocity variable goes into each step, because the smoothing carries its speed from
    // one call to the next. The 300 steps cover 6 seconds, or 30 times the smoothing time, which
    // is ample for the motion to settle.
    for (int step = 0; step < 300; ++step) position = Vector3::SmoothDamp(position, target, velocity, 0.2f, 0.02f);
    EXPECT_TRUE(Near(position, target, 1e-3f));
}

TEST(VectorTest, ComponentWiseHelpers) {
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(4, 5, -1)), Vector3(4, 10, -3));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(4, 2, 3)), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(4, 2, 3)), Vector3(4, 5, 3));
    Vector3 v{1, 2, 3};
    v.Scale({2, 2, 0});
    EXPECT_EQ(v, Vector3(2, 4, 0));
    EXPECT_EQ(2.0f * Vector3(1, 2, 3) - Vector3(1, 1, 1) / 0.5f, Vector3(0, 2, 4));
}

TEST(VectorTest, IndexingAndConversions) {
    Vector3 v{1, 2, 3};
    v[2] = 7;
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_EQ(Vector4(1, 2, 3, 4)[3], 4.0f);
    // Index 3 is the first one past the end. Indexing is checked on both sides, so it throws
    // rather than touching memory outside the vector.
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(Vector2()[-1], std::out_of_range);

    // Copy initialization compiles only if the conversion is implicit. Missing components become 0
    // and extra ones are dropped, so a w of 8 does not divide the others.
    Vector3 fromV2 = Vector2(5, 6);
    EXPECT_EQ(fromV2, Vector3(5, 6, 0));
    Vector2 fromV3 = Vector3(5, 6, 7);
    EXPECT_EQ(fromV3, Vector2(5, 6));
    Vector4 fromV3w = Vector3(5, 6, 7);
    EXPECT_EQ(fromV3w, Vector4(5, 6, 7, 0));
    Vector3 fromV4 = Vector4(5, 6, 7, 8);
    EXPECT_EQ(fromV4, Vector3(5, 6, 7));
}

TEST(VectorTest, ConstantsAreUsableAtCompileTime) {
    // These are checked by the compiler, so a constant or function that loses its constexpr breaks
    // the build instead of failing a test run.
    static_assert(Vector3::forward.z == 1.0f && Vector3::back.z == -1.0f);
    static_assert(Vector3::Cross(Vector3::up, Vector3::forward).x == 1.0f);
    static_assert(Vector2::left.x == -1.0f);
    static_assert(Vector3().x == 0.0f && Vector4().w == 0.0f);
}

} // namespace
} // namespace engine
