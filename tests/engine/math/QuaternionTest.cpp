/*
 * Pins down what a rotation means here: left-handed axes with y up and z forward, and angles in
 * degrees. The tests build rotations through the static factories, then mostly judge them by where
 * they send a vector or by comparing whole rotations, because q and -q turn vectors alike and
 * their components would differ. Euler is first held to axis turns worked out by hand and to
 * AngleAxis products, and later tests then use both as yardsticks. No state passes between the
 * tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using mathtest::IsUnit;
using mathtest::Near;
using mathtest::SameRotation;

TEST(QuaternionTest, DefaultIsIdentity) {
    Quaternion q;
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_TRUE(Near(q * Vector3(1, 2, 3), Vector3(1, 2, 3)));
}

TEST(QuaternionTest, EulerTurnsAxesTheLeftHandedWay) {
    struct Case {
        Vector3 angles, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{90, 0, 0}, Vector3::up, Vector3::forward},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},
        // These tell the order apart: z is applied first, then x, then y.
        {{90, 90, 0}, Vector3::right, Vector3::back},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
    };
    // The last three cases fail if the order changes. Take angles (90, 90, 0) on right: the x turn
    // leaves right alone and the y turn takes it to back. With y first, right would go to back and
    // the x turn would then lift it to up.
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.angles) * c.input, c.expected))
            << "Euler" << ::testing::PrintToString(c.angles) << " * " << ::testing::PrintToString(c.input);
    }
}

TEST(QuaternionTest, EulerIsYThenXThenZFromAngleAxis) {
    const Vector3 angles[] = {{30, 45, 60}, {-10, 200, 5}, {85, -30, 170}};
    for (const Vector3& a : angles) {
        // The rightmost factor acts on a vector first, so this product applies z, then x, then y.
        Quaternion expected = Quaternion::AngleAxis(a.y, Vector3::up) * Quaternion::AngleAxis(a.x, Vector3::right) *
                              Quaternion::AngleAxis(a.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a), expected, 1e-3f));
        EXPECT_TRUE(IsUnit(Quaternion::Euler(a)));
    }
}

// Angles compared modulo 360.
::testing::AssertionResult SameAngles(const Vector3& actual, const Vector3& expected) {
    for (int i = 0; i < 3; ++i) {
        // The difference has to wrap: 359.9999 and 0 are 0.0001 apart as angles, but plain
        // subtraction would report almost a full turn.
        if (std::fabs(Mathf::DeltaAngle(actual[i], expected[i])) > 1e-3f) {
            return ::testing::AssertionFailure()
                   << ::testing::PrintToString(actual) << " vs " << ::testing::PrintToString(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(QuaternionTest, EulerAnglesGivesBackCanonicalAngles) {
    // A rotation has more than one set of angles: (x, y, z) and (180 - x, y + 180, z + 180) turn
    // things alike. These triples come back unchanged because x lies in 0 to 90 or 270 to 360 and,
    // at exactly 90 or 270, z is 0. An x of 89.9 is close to the pole but must still keep its own
    // z of 30.
    const Vector3 angles[] = {{0, 0, 0},  {30, 45, 60},   {10, 200, 300},  {80, 10, 350}, {350, 359, 1},
                              {0, 90, 0}, {271, 180, 90}, {89.9f, 20, 30}, {90, 30, 0},   {270, 300, 0}};
    for (const Vector3& a : angles) {
        EXPECT_TRUE(SameAngles(Quaternion::Euler(a).eulerAngles(), a)) << ::testing::PrintToString(a);
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripsEveryRotation) {
    // A grid that includes the straight-up and straight-down poses and angles outside [0, 360).
    for (float x = -90; x <= 450; x += 45) {
        for (float y = -180; y <= 360; y += 60) {
            for (float z = 0; z <= 360; z += 75) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(e[i], 0.0f);
                    // The range is half-open, so a full turn has to come back as 0 and never as
                    // 360.
                    ASSERT_LT(e[i], 360.0f);
                }
                // Rotations are compared here, not angles, since many grid points are outside the
                // canonical range. For example, (135, 0, 0) is the same turn as (45, 180, 180).
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-2f)) << x << " " << y << " " << z;
            }
        }
    }
    // At the poles the turn about z folds into y.
    EXPECT_EQ(Quaternion::Euler(90, 30, 20).eulerAngles().z, 0.0f);
    // Looking straight down, y and z turn about the same line in opposite senses, so only y - z
    // matters: 30 - 20 = 10. Looking straight up they add instead, which gives 30 + 20 = 50 on the
    // next line.
    EXPECT_TRUE(SameAngles(Quaternion::Euler(90, 30, 20).eulerAngles(), {90, 10, 0}));
    EXPECT_TRUE(SameAngles(Quaternion::Euler(-90, 30, 20).eulerAngles(), {270, 50, 0}));
}

TEST(QuaternionTest, LookRotationPointsForwardAlongTheDirection) {
    struct Case {
        Vector3 forward, up;
    };
    const Case cases[] = {
        {Vector3::forward, Vector3::up},      {Vector3::right, Vector3::up},    {Vector3::back, Vector3::up},
        {Vector3(1, 1, 1), Vector3::up},      {Vector3(0, -3, 2), Vector3::up}, {Vector3::forward, Vector3::right},
        {Vector3(2, 0, 0), Vector3(0, 5, 5)},
    };
    for (const Case& c : cases) {
        // The inputs are deliberately not all unit length or perpendicular, as in (2, 0, 0) with
        // (0, 5, 5), so LookRotation has to normalize and square them up itself.
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized()));
        // Up stays in the plane of forward and the wanted up, on its side.
        Vector3 up = q * Vector3::up;
        // Forward alone leaves the roll open. A zero dot product with the normal of the forward-up
        // plane fixes the roll except for a half turn, and the sign check on the next line rules
        // that out. The cross product is normalized so that the tolerance does not depend on the
        // input lengths.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).normalized()), 0.0f, 1e-5f);
        EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
    // Leaving out the second argument must act like passing world up.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::right) * Vector3::up, Vector3::up));
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up, Vector3::right));
    // Facing back has to be a half turn about y, which swaps right and left. A half turn about x
    // would also face back, but it would keep right in place and end upside down.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::back) * Vector3::right, Vector3::left));
}

TEST(QuaternionTest, LookRotationHandlesDegenerateInput) {
    // A zero direction gives nothing to look along, so the answer is identity and not NaN
    // components.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));

    // Forward parallel to up: no up can be honoured, but the result is a real rotation.
    const Vector3 parallel[] = {Vector3::up, Vector3::down, Vector3(0, 7, 0)};
    for (const Vector3& f : parallel) {
        Quaternion q = Quaternion::LookRotation(f);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * Vector3::forward, f.normalized()));
    }
    // The turn chosen is the shortest one from world forward: straight up is a pitch of -90.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up), Quaternion::Euler(270, 0, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));

    // Opposite vectors are as degenerate as parallel ones: their cross product is zero too. Only
    // the forward direction is checked, because the roll is arbitrary here.
    Quaternion q = Quaternion::LookRotation(Vector3::right, Vector3::left);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(Near(q * Vector3::forward, Vector3::right));
}

TEST(QuaternionTest, FromToRotation) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {
        {Vector3::forward, Vector3::right},  {Vector3(1, 2, 3), Vector3(-2, 0, 1)}, {Vector3::right, Vector3::left},
        {Vector3::up, Vector3::down * 3.0f}, {Vector3::forward, Vector3::back},     {Vector3::up, Vector3::up},
    };
    // The opposite pairs, such as right to left, have a zero cross product and so give no axis.
    // Any perpendicular axis is accepted, as long as the turn lands on the target.
    for (const Case& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()));
        // Landing on the target is not enough, since an extra spin about it would pass the check
        // above. Equal angles prove that the turn is the shortest one.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to), 1e-3f);
    }
}

TEST(QuaternionTest, AngleAxisRoundTrip) {
    struct Case {
        float angle;
        Vector3 axis;
    };
    const Case cases[] = {{90, Vector3::up}, {200, Vector3(1, 2, 3).normalized()}, {0.5f, Vector3::back}};
    for (const Case& c : cases) {
        float angle;
        Vector3 axis;
        // The axis is scaled by 4 to show that AngleAxis normalizes it. The angle of 200 must come
        // back as 200 about the same axis, not as 160 about the opposite one.
        Quaternion::AngleAxis(c.angle, c.axis * 4.0f).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis));
    }
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::right) * Vector3::forward, Vector3::down));
}

TEST(QuaternionTest, CompositionAppliesTheRightOperandFirst) {
    Quaternion a = Quaternion::Euler(10, 70, -20);
    Quaternion b = Quaternion::AngleAxis(35, Vector3(1, 1, 0));
    Vector3 v{0.3f, -2, 5};
    EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
    Quaternion c = a;
    c *= b;
    EXPECT_TRUE(SameRotation(c, a * b, 1e-4f));
    // The right operand pitches forward to down, and the yaw then leaves down where it is. In the
    // other order the yaw would take forward to right, and the pitch would leave it there.
    EXPECT_TRUE(
        Near((Quaternion::AngleAxis(90, Vector3::up) * Quaternion::AngleAxis(90, Vector3::right)) * Vector3::forward,
             Vector3::down));
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(33, -120, 250);
    Vector3 v{1, 2, 3};
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-4f));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity, 1e-3f));
}

TEST(QuaternionTest, AngleBetweenRotations) {
    Quaternion q = Quaternion::AngleAxis(30, Vector3::up);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 30.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
    // A turn of 270 is 90 the other way round, and Angle reports the shorter one.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(270, Vector3::up)), 90.0f, 1e-3f);
    // The cosine of half this angle differs from 1 by about 4e-9, which a float cannot hold, so an
    // acos of a float dot product would read 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::up)), 0.01f, 1e-4f);
}

TEST(QuaternionTest, EqualityToleratesSignAndTinyAngles) {
    Quaternion q = Quaternion::Euler(20, 40, 60);
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    // The cutoff lies between these two cases: a turn of 0.1 degrees gives a dot product of about
    // 0.9999996, and 1 degree gives about 0.99996.
    EXPECT_TRUE(Quaternion::identity == Quaternion::AngleAxis(0.1f, Vector3::up));
    EXPECT_FALSE(Quaternion::identity == Quaternion::AngleAxis(1.0f, Vector3::up));
}

TEST(QuaternionTest, InterpolationTakesTheShortWay) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
    // This is the same turn as b, but its dot product with identity is about -0.71. Without a sign
    // flip, Slerp would go the long way and be at -135 degrees halfway instead of 45.
    Quaternion minusB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, minusB, 0.5f), Quaternion::AngleAxis(45, Vector3::up)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    // Slerp holds the factor to 1 and stops at b, while the unclamped form carries on to 2 * 90 =
    // 180 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::up)));

    Quaternion lerped = Quaternion::Lerp(a, minusB, 0.5f);
    // Halfway between the two, the blended components have a length of only about 0.92, so Lerp
    // has to renormalize.
    EXPECT_TRUE(IsUnit(lerped));
    EXPECT_TRUE(SameRotation(lerped, Quaternion::AngleAxis(45, Vector3::up)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -3.0f), a));
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheLimit) {
    Quaternion from = Quaternion::identity;
    Quaternion to = Quaternion::AngleAxis(90, Vector3::up);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::AngleAxis(30, Vector3::up)));
    // A limit of 100 exceeds the 90 degrees left, so the step ends on the target without
    // overshooting.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 100), to));
    // With no angle left, the fraction limit / angle would divide by zero, and the result must
    // still be the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5), to));
}

TEST(QuaternionTest, NormalizeFallsBackToIdentity) {
    EXPECT_TRUE(IsUnit(Quaternion(1, 2, 3, 4).normalized()));
    // A zero quaternion has no length to divide by, so it becomes identity rather than NaN.
    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity));
}

} // namespace
} // namespace engine
