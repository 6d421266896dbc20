/*
 * Feeds keys, buttons and raw values into the static Input interface, steps frames of fixed
 * length, and checks the smoothed and raw readings of axes. Input is global state, so the fixture
 * resets it around each test. Injected changes show at the next frame, so a test injects, calls
 * BeginFrame and then reads. Many expected numbers rest on the default rate, which moves an axis
 * by 0.3 per 0.1 second frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

// Seconds per frame. The expected values are tied to it: 0.3 per frame stands for a rate of 3 per
// second.
constexpr float kFrame = 0.1f;
constexpr float kTolerance = 1e-5f;

class InputAxisTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // Steps one frame and returns the smoothed value of `axis`.
    static float Step(const char* axis) {
        // Stepping applies what was injected and advances the smoothing, so two calls in a row can
        // return different values.
        Input::BeginFrame(kFrame);
        return Input::GetAxis(axis);
    }
};

TEST_F(InputAxisTest, FollowsKeysWithSensitivityAndReturnsWithGravity) {
    Input::InjectKey("right", true);
    // The fourth step would reach 1.2 and stops at 1; the fifth shows that it stays there. The raw
    // value is 1 from the first frame.
    const float pressed[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float expected : pressed) {
        EXPECT_NEAR(Step("Horizontal"), expected, kTolerance);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    }
    Input::InjectKey("right", false);
    // The fourth step would go from 0.1 to -0.2, so the fall has to stop at 0 and not overshoot.
    const float released[] = {0.7f, 0.4f, 0.1f, 0.0f, 0.0f};
    for (float expected : released) {
        EXPECT_NEAR(Step("Horizontal"), expected, kTolerance);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    }
}

TEST_F(InputAxisTest, DefaultAxesReadBothKeyPairs) {
    struct Case {
        const char* axis;
        std::vector<const char*> keys;
        float raw;
    };
    // Opposite keys cancel even when they come from different pairs, as "right" with "a" does, and
    // two keys for the same direction still give 1, not 2.
    const Case cases[] = {
        {"Horizontal", {"right"}, 1.0f},
        {"Horizontal", {"left"}, -1.0f},
        {"Horizontal", {"d"}, 1.0f},
        {"Horizontal", {"a"}, -1.0f},
        {"Vertical", {"up"}, 1.0f},
        {"Vertical", {"down"}, -1.0f},
        {"Vertical", {"w"}, 1.0f},
        {"Vertical", {"s"}, -1.0f},
        {"Horizontal", {"right", "a"}, 0.0f},
        {"Horizontal", {"right", "d"}, 1.0f},
        {"Vertical", {"right"}, 0.0f},
    };
    for (const Case& c : cases) {
        std::string keys;
        for (const char* k : c.keys) keys += std::string(k) + " ";
        SCOPED_TRACE(std::string(c.axis) + " with " + keys);
        // The rows share one fixture, so keys held by the previous row would otherwise count here
        // too.
        Input::Reset();
        for (const char* k : c.keys) Input::InjectKey(k, true);
        Input::BeginFrame(kFrame);
        EXPECT_EQ(Input::GetAxisRaw(c.axis), c.raw);
    }
}

// Full positive, then the opposite key: where the value is one frame after reversing.
TEST_F(InputAxisTest, ReversingSnapsThroughZeroOnlyWhenAsked) {
    struct Case {
        bool snap;
        int framesHeld;
        float afterReversing;
    };
    // Five frames saturate at 1 and two frames reach 0.6. Without snap, the last row is 0.6 - 0.3
    // = 0.3.
    const Case cases[] = {
        {true, 5, -0.3f}, // from 1: jump to 0, then one step of sensitivity
        {true, 2, -0.3f}, // from 0.6 likewise
        {false, 5, 0.7f}, // from 1: one step of sensitivity toward -1
        {false, 2, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "snap " << c.snap << ", held " << c.framesHeld);
        Input::Reset();
        Input::DefineAxis("Steer", AxisDefinition{.positiveKey = "e", .negativeKey = "q", .snap = c.snap});
        Input::InjectKey("e", true);
        for (int i = 0; i < c.framesHeld; ++i) Step("Steer");
        // Both changes go in before the same step, so no frame passes with neither key held, where
        // gravity would act.
        Input::InjectKey("e", false);
        Input::InjectKey("q", true);
        EXPECT_NEAR(Step("Steer"), c.afterReversing, kTolerance);
    }
}

TEST_F(InputAxisTest, DefinedAxisUsesItsRatesAndCanBeDrivenByButtons) {
    Input::DefineAxis(
        "Throttle",
        AxisDefinition{.positiveKey = "Fire1", .negativeKey = "Fire2", .gravity = 10.0f, .sensitivity = 1.0f});
    Input::InjectButton("Fire1", true);
    EXPECT_NEAR(Step("Throttle"), 0.1f, kTolerance);
    EXPECT_NEAR(Step("Throttle"), 0.2f, kTolerance);
    Input::InjectButton("Fire1", false);
    EXPECT_NEAR(Step("Throttle"), 0.0f, kTolerance) << "gravity 10 per second empties it in one frame";
    Input::InjectButton("Fire2", true);
    EXPECT_NEAR(Step("Throttle"), -0.1f, kTolerance);
}

TEST_F(InputAxisTest, InjectedRawValueOverridesKeysUntilCleared) {
    Input::InjectKey("left", true);
    Input::SetAxisRaw("Horizontal", 0.5f);
    // The held left key would give -0.3. The injected 0.5 wins, and the next step stops at 0.5
    // instead of 0.6.
    EXPECT_NEAR(Step("Horizontal"), 0.3f, kTolerance);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_NEAR(Step("Horizontal"), 0.5f, kTolerance) << "smoothing stops at the raw value";
    EXPECT_NEAR(Step("Horizontal"), 0.5f, kTolerance);

    Input::SetAxisRaw("Horizontal", 7.0f);
    Input::BeginFrame(kFrame);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "clamped to [-1, 1]";

    Input::ClearAxisRaw("Horizontal");
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "clearing shows from the next frame";
    // Under the clamped raw value the axis had climbed from 0.5 to 0.8. One plain step back would
    // give 0.5, so -0.3 shows that the default Horizontal axis snaps through 0.
    EXPECT_NEAR(Step("Horizontal"), -0.3f, kTolerance) << "back on the held left key";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

TEST_F(InputAxisTest, UnknownAxisReadsZeroUntilAValueIsInjected) {
    Input::BeginFrame(kFrame);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    // A raw value is enough to make the name readable; no DefineAxis call is needed.
    Input::SetAxisRaw("Mouse X", -0.25f);
    Input::BeginFrame(kFrame);
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), -0.25f);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), -0.25f, kTolerance);
}

} // namespace
} // namespace engine
