/*
 * Checks how Input turns injected key, button and mouse events into held, down and up readings per
 * frame, and how pointer, scroll, acceleration and reset behave. The edge tests loop over a list
 * of controls, each pairing an inject function with a read function, so one body covers three
 * kinds of input and compares whole Readings. Events wait until BeginFrame, so a read straight
 * after an injection still gives the previous frame's state. Input is global, so the fixture and
 * the loops reset it.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

class InputButtonsTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

// What one control reads in one frame.
struct Reading {
    bool held = false;
    bool down = false;
    bool up = false;
    // Lets a test compare the three flags in one EXPECT_EQ, so an unexpected edge fails along with
    // a wrong held state.
    bool operator==(const Reading&) const = default;
};

// GoogleTest picks this up to print a failed comparison with named flags.
std::ostream& operator<<(std::ostream& os, const Reading& r) {
    return os << "{held " << r.held << ", down " << r.down << ", up " << r.up << "}";
}

// These are the four readings a control passes through. The press edge comes with held already
// true, and the release edge with held already false.
constexpr Reading kIdle{false, false, false};
constexpr Reading kPressed{true, true, false};
constexpr Reading kHeld{true, false, false};
constexpr Reading kReleased{false, false, true};

// Keys, named buttons and mouse buttons follow the same edge rules; every check runs on all three.
struct Control {
    const char* kind;
    // True presses the control and false releases it.
    std::function<void(bool)> inject;
    std::function<Reading()> read;
};

// The inject and read functions of an entry must name the same control. The lambdas capture
// nothing, so the state they work on lives in Input and a rebuilt list behaves the same.
std::vector<Control> Controls() {
    return {
        {"key", [](bool d) { Input::InjectKey("space", d); },
         [] {
             return Reading{Input::GetKey("space"), Input::GetKeyDown("space"), Input::GetKeyUp("space")};
         }},
        {"button", [](bool d) { Input::InjectButton("Fire1", d); },
         [] {
             return Reading{Input::GetButton("Fire1"), Input::GetButtonDown("Fire1"), Input::GetButtonUp("Fire1")};
         }},
        {"mouse button", [](bool d) { Input::InjectMouseButton(1, d); },
         [] {
             return Reading{Input::GetMouseButton(1), Input::GetMouseButtonDown(1), Input::GetMouseButtonUp(1)};
         }},
    };
}

TEST_F(InputButtonsTest, EdgesLastExactlyOneFrame) {
    for (const Control& c : Controls()) {
        SCOPED_TRACE(c.kind);
        Input::Reset();
        c.inject(true);
        EXPECT_EQ(c.read(), kIdle) << "injection shows only from the next frame";
        Input::BeginFrame(0.016f);
        EXPECT_EQ(c.read(), kPressed);
        Input::BeginFrame(0.016f);
        EXPECT_EQ(c.read(), kHeld);
        c.inject(false);
        // The release is injected but no frame has begun, so the control still reads as held.
        EXPECT_EQ(c.read(), kHeld);
        Input::BeginFrame(0.016f);
        EXPECT_EQ(c.read(), kReleased);
        Input::BeginFrame(0.016f);
        EXPECT_EQ(c.read(), kIdle);
    }
}

// Events injected between two frames, and what the following frames read.
TEST_F(InputButtonsTest, ChangesBetweenFramesAreSpreadOverFramesNotLost) {
    struct Case {
        const char* name;
        // Injected in this order before the first frame, with true for a press.
        std::vector<bool> events;
        // Expected reading after each successive BeginFrame, starting with the first one after the
        // events.
        std::vector<Reading> frames;
    };
    // One change of state is shown per frame: press, release, press needs three frames, and the
    // fourth shows the second press as held. Repeated presses while down add no edge, so three
    // presses and a release still take two frames. A release of something not held produces no up
    // edge.
    const Case cases[] = {
        {"tap", {true, false}, {kPressed, kReleased, kIdle}},
        {"tap then press", {true, false, true}, {kPressed, kReleased, kPressed, kHeld}},
        {"auto-repeat is one press", {true, true, true, false}, {kPressed, kReleased, kIdle}},
        {"release while not held", {false}, {kIdle}},
    };
    for (const Control& c : Controls()) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(c.kind) + ": " + k.name);
            Input::Reset();
            for (bool down : k.events) c.inject(down);
            for (size_t i = 0; i < k.frames.size(); ++i) {
                Input::BeginFrame(0.016f);
                EXPECT_EQ(c.read(), k.frames[i]) << "frame " << i;
            }
        }
    }
}

TEST_F(InputButtonsTest, KeysButtonsAndMouseButtonsAreSeparate) {
    Input::InjectKey("a", true);
    Input::InjectMouseButton(0, true);
    Input::BeginFrame(0.016f);
    EXPECT_TRUE(Input::GetKey("a"));
    EXPECT_FALSE(Input::GetKey("b"));
    // The key "a" is down, but named buttons are looked up separately and do not fall back to
    // keys.
    EXPECT_FALSE(Input::GetButton("a"));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // A negative index reads as not pressed instead of failing.
    EXPECT_FALSE(Input::GetMouseButton(-1));
}

TEST_F(InputButtonsTest, MousePositionHoldsAndScrollLastsOneFrame) {
    Input::InjectMousePosition(Vector2{640.0f, 20.0f});
    Input::InjectScroll(Vector2{0.0f, 1.0f});
    Input::InjectScroll(Vector2{0.5f, 2.0f});
    EXPECT_EQ(Input::mousePosition().x, 0.0f);
    Input::BeginFrame(0.016f);
    const Vector3 p = Input::mousePosition();
    EXPECT_EQ(p.x, 640.0f);
    EXPECT_EQ(p.y, 20.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(Input::mouseScrollDelta().x, 0.5f) << "scroll adds up between frames";
    // The two injections add up to 1 + 2 = 3. An overwrite would give 2.
    EXPECT_EQ(Input::mouseScrollDelta().y, 3.0f);
    Input::BeginFrame(0.016f);
    EXPECT_EQ(Input::mousePosition().x, 640.0f);
    // Scroll is a change per frame and drops to zero without new input, while the position above
    // is a state that persists.
    EXPECT_EQ(Input::mouseScrollDelta().y, 0.0f);
}

TEST_F(InputButtonsTest, AccelerationIsInjectedAndKept) {
    Input::BeginFrame(0.016f);
    EXPECT_EQ(Input::acceleration().z, 0.0f) << "no sensor reads zero";
    Input::SetAcceleration(Vector3{0.0f, -1.0f, 0.0f});
    Input::BeginFrame(0.016f);
    // The second frame has no new injection, so this shows the value is kept and not consumed by
    // the first.
    Input::BeginFrame(0.016f);
    EXPECT_EQ(Input::acceleration().x, 0.0f);
    EXPECT_EQ(Input::acceleration().y, -1.0f);
    EXPECT_EQ(Input::acceleration().z, 0.0f);
}

TEST_F(InputButtonsTest, ResetClearsHeldAndQueuedInputAndRestoresDefaultAxes) {
    Input::InjectKey("space", true);
    Input::BeginFrame(0.016f);
    Input::InjectKey("space", false); // still queued
    Input::InjectButton("Fire1", true);
    Input::InjectKey("right", true);
    Input::InjectTouch(3, Vector2{1.0f, 1.0f}, true);
    Input::InjectMousePosition(Vector2{5.0f, 5.0f});
    Input::InjectScroll(Vector2{0.0f, 1.0f});
    Input::SetAcceleration(Vector3{0.0f, 0.0f, -1.0f});
    Input::SetAxisRaw("Vertical", 1.0f);
    Input::DefineAxis("Horizontal", AxisDefinition{.positiveKey = "x"});
    Input::DefineAxis("Throttle", AxisDefinition{.positiveKey = "Fire1"});
    Input::SetMultiTouchEnabled(false);
    // Applies the injected input so that Reset has live state to clear, such as a held button and
    // a forced axis.
    Input::BeginFrame(0.1f);

    Input::Reset();
    // Stepping once more after Reset would bring out events that had survived in the queue.
    Input::BeginFrame(0.1f);
    // Comparing all three flags also rules out a late up edge from the key that was held.
    EXPECT_EQ(Reading(Input::GetKey("space"), Input::GetKeyDown("space"), Input::GetKeyUp("space")), kIdle);
    EXPECT_FALSE(Input::GetKey("right"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition().x, 0.0f);
    EXPECT_EQ(Input::mouseScrollDelta().y, 0.0f);
    EXPECT_EQ(Input::acceleration().z, 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_TRUE(Input::multiTouchEnabled());

    // The replaced definition had "x" as its positive key, so a reading of 1 from "right" needs
    // the default binding.
    Input::InjectKey("right", true);
    Input::BeginFrame(0.1f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "default Horizontal is back";
}

} // namespace
} // namespace engine
