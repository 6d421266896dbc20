/*
 * Pins the scalar helpers in Mathf with worked values, mainly at the points where a helper could
 * reasonably go either way: zero, halves, wrapped angles, empty ranges and factors outside 0 to 1.
 * SmoothDamp is the helper here that carries state between calls, through a velocity the caller
 * keeps and passes back in. Its tests therefore run many steps and check the value and the
 * velocity together.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace engine {
namespace {

TEST(MathfTest, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero counts as positive too, so the sign bit alone does not decide.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(2.5f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(MathfTest, RoundingSendsHalvesToEven) {
    struct Case {
        float value;
        int rounded;
    };
    // Halves go to the even neighbor on both sides of zero: 2.5 gives 2, 3.5 gives 4 and -2.5
    // gives -2.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},  {3.5f, 4},  {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {2.49f, 2}, {2.51f, 3}, {-2.51f, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.rounded)) << c.value;
    }
    // Floor goes toward minus infinity, where a plain cast to int would cut -0.5 to 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

TEST(MathfTest, LerpClampsItsFactorAndLerpUnclampedDoesNot) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 10.0f, 0.25f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 10.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 10.0f, 3.0f), 10.0f);
    // Without clamping the line goes on past its end: 2 + 8 * 1.5 = 14.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 10.0f, 1.5f), 14.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 10.0f, -0.5f), -2.0f);

    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 10.0f, 4.0f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 10.0f, 20.0f), 1.0f);
    // A reversed range works as well: (4 - 10) / (2 - 10) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 2.0f, 4.0f), 0.75f);
    // An empty range has to give 0 instead of dividing zero by zero.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

TEST(MathfTest, DeltaAngleTakesTheShortWayRound) {
    struct Case {
        float current, target, delta;
    };
    // The difference is wrapped by whole turns: 190 becomes -170, and 1000 to -1000 is -2000 + 6 *
    // 360 = 160. An exact half turn comes out as +180, even from -540.
    const Case cases[] = {{10, 350, -20}, {350, 10, 20},  {0, 180, 180}, {0, 190, -170},     {0, -540, 180},
                          {720, 5, 5},    {-90, 90, 180}, {45, 45, 0},   {0, 359.5f, -0.5f}, {1000, -1000, 160}};
    for (const Case& c : cases) {
        float delta = Mathf::DeltaAngle(c.current, c.target);
        EXPECT_NEAR(delta, c.delta, 1e-3f) << c.current << " -> " << c.target;
        EXPECT_GE(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
    }
}

TEST(MathfTest, AngleHelpersCrossZero) {
    // Halfway from 350 to 10 is 360, since the result is not wrapped; Repeat brings it back to 0.
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-4f); // clamped at the target
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // A step longer than the 20 degrees left returns the target as given, 10, and not the
    // unwrapped 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(MathfTest, RepeatAndPingPong) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
    // Negative input wraps upward into the range, where the sign of fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(3.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    // The pattern repeats every 6, twice the length, so 7 acts like 1. Likewise 4 is on the way
    // back, at 6 - 4 = 2.
    EXPECT_FLOAT_EQ(Mathf::PingPong(7.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(-1.0f, 3.0f), 1.0f);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The step is a positive size; its direction comes from the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

TEST(MathfTest, SmoothDampSettlesOnTargetWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    for (int step = 0; step < 500; ++step) {
        // The velocity is passed by reference and updated, so the same variable must go into each
        // step. 500 steps of 0.02 make 10 seconds, long beside the smooth time of 0.3.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 0.02f);
        ASSERT_LE(value, 10.0f);
        // The value may not step back either, so the approach is free of wobble.
        ASSERT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    // A big step lands exactly on the target instead of passing it.
    velocity = 50.0f;
    EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10.0f, velocity, 0.1f, 1.0f), 10.0f);
    // The velocity must be cleared as well, or the next call would start off moving away from the
    // target.
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, SmoothDampRespectsMaxSpeedAndZeroDeltaTime) {
    float value = 0.0f;
    float velocity = 0.0f;
    for (int step = 0; step < 200; ++step) {
        // In this overload the maximum speed comes before the time step.
        float next = Mathf::SmoothDamp(value, 1000.0f, velocity, 0.5f, 4.0f, 0.02f);
        // Speed is measured from the distance moved, with 1% of slack for rounding.
        ASSERT_LE((next - value) / 0.02f, 4.0f * 1.01f);
        value = next;
    }
    // 200 steps last 4 seconds, about 16 units at full speed, so passing 10 shows that the limit
    // does not hold the value back too much.
    EXPECT_GT(value, 10.0f);

    velocity = 3.0f;
    // No time passes, so neither value nor velocity may change, and a velocity worked out by
    // dividing by the time step would not be usable.
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 10.0f, velocity, 0.3f, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 3.0f);
    EXPECT_EQ(Mathf::SmoothDamp(10.0f, 10.0f, velocity, 0.3f, 0.0f), 10.0f);
    EXPECT_EQ(velocity, 3.0f); // a paused game keeps its motion
}

TEST(MathfTest, SmoothStepEasesAndClamps) {
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The curve is t * t * (3 - 2t): at 0.25 that is 0.0625 * 2.5 = 0.15625, times 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
}

TEST(MathfTest, MixedIntAndFloatArgumentsUseTheFloatVersion) {
    float speed = 120.5f;
    // An int version would cut the fractions off: 0.5 and 0.25 in the next lines would both become
    // 0.
    EXPECT_EQ(Mathf::Clamp(speed, 0, 100), 100.0f);
    EXPECT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(Mathf::Max(0.25f, 0), 0.25f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    static_assert(std::is_same_v<decltype(Mathf::Abs(-3)), int>);
}

TEST(MathfTest, MinMaxOfLists) {
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f}), 7.0f);
    EXPECT_EQ(Mathf::Min({4, 9, -2}), -2);
    // An empty list gives 0. The type is spelled out because empty braces alone do not say whether
    // int or float is meant.
    EXPECT_EQ(Mathf::Max(std::initializer_list<int>{}), 0);
}

TEST(MathfTest, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the values: a gap of 0.5 is accepted at a million, while 0.00001 is
    // too much at 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // Near zero the allowance is tiny, so even 1e-30 differs from 0.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(MathfTest, PowersOfTwo) {
    struct Case {
        int value, next, closest;
        bool isPower;
    };
    // A value midway between two powers goes up, so 6 is closest to 8 while 5 goes to 4. Zero and
    // negative values are not powers and give 1 for both results. 1 << 30 is the largest power of
    // two an int can hold.
    const Case cases[] = {{0, 1, 1, false},
                          {1, 1, 1, true},
                          {2, 2, 2, true},
                          {3, 4, 4, false},
                          {5, 8, 4, false},
                          {6, 8, 8, false},
                          {64, 64, 64, true},
                          {65, 128, 64, false},
                          {100, 128, 128, false},
                          {-8, 1, 1, false},
                          {1 << 30, 1 << 30, 1 << 30, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
    }
}

TEST(MathfTest, Atan2TakesYFirstAndLogTakesABase) {
    // With y = 1 and x = -1 the angle is 135 degrees; swapped arguments would give -45.
    EXPECT_NEAR(Mathf::Atan2(1.0f, -1.0f) * Mathf::Rad2Deg, 135.0f, 1e-4f);
    EXPECT_NEAR(Mathf::Log(8.0f, 2.0f), 3.0f, 1e-6f);
}

} // namespace
} // namespace engine
