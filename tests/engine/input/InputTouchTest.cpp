/*
 * Plays scripted finger events into Input and checks the touches reported in each frame: phase,
 * position, movement, elapsed time, tap count and order. For the phase tests, Play injects a
 * frame's events, steps once and compares the touches by index with the expected list. The tap
 * tests step frames by hand, because the tap count is not part of that list. Touch state carries
 * over from frame to frame and from one Play call to the next, so Input::Reset separates unrelated
 * scenarios.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

// Seconds per frame, and also the deltaTime expected of a touch after its first frame. Tap timing
// below is counted in these frames.
constexpr float kFrame = 0.1f;

class InputTouchTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

// With down true, an event lands a new finger or moves one that is already down. With down false
// it lifts the finger at the given position.
struct Event {
    int finger;
    float x, y;
    bool down;
};

struct Seen {
    int finger;
    TouchPhase phase;
    float x, y;   // position
    // Change since the previous frame; zero in the frame where a touch begins.
    float dx, dy; // deltaPosition
};

// Makes a phase mismatch print as a word. The switch has no default label, so compilers that check
// enum switches can point out an enumerator without a case.
const char* Name(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

struct Frame {
    std::vector<Event> inject;
    // The complete list in reported order; an empty list means that no touch may be reported.
    std::vector<Seen> expect;
};

// Injects each frame's events, steps the frame and compares every touch.
void Play(const std::vector<Frame>& frames) {
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        for (const Event& e : frames[f].inject) Input::InjectTouch(e.finger, Vector2{e.x, e.y}, e.down);
        Input::BeginFrame(kFrame);
        const std::vector<Seen>& expect = frames[f].expect;
        // Stops before GetTouch is called with an index past the end, which throws. The assertion
        // leaves Play only, so the calling test goes on.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(expect.size()));
        for (size_t i = 0; i < expect.size(); ++i) {
            const Touch& t = Input::GetTouch(static_cast<int>(i));
            const Seen& s = expect[i];
            EXPECT_EQ(t.fingerId, s.finger) << "touch " << i;
            EXPECT_STREQ(Name(t.phase), Name(s.phase)) << "finger " << s.finger;
            EXPECT_EQ(t.position.x, s.x) << "finger " << s.finger;
            EXPECT_EQ(t.position.y, s.y) << "finger " << s.finger;
            EXPECT_EQ(t.deltaPosition.x, s.dx) << "finger " << s.finger;
            EXPECT_EQ(t.deltaPosition.y, s.dy) << "finger " << s.finger;
            // A touch that has just begun has no earlier frame to measure from. Stationary and
            // ended touches still report a full frame.
            EXPECT_EQ(t.deltaTime, s.phase == TouchPhase::Began ? 0.0f : kFrame) << "finger " << s.finger;
        }
    }
}

using P = TouchPhase;

TEST_F(InputTouchTest, TwoFingersBeginMoveHoldAndEnd) {
    // A finger without events stays down as Stationary, and so does one sent again at its old
    // place. In the fourth frame finger 1 is injected first, yet the order stays. The lift at 112
    // still reports its last movement of 2, and the touch is gone one frame later.
    Play({
        {{{0, 100, 100, true}}, {{0, P::Began, 100, 100, 0, 0}}},
        {{{0, 110, 100, true}, {1, 300, 300, true}}, {{0, P::Moved, 110, 100, 10, 0}, {1, P::Began, 300, 300, 0, 0}}},
        {{}, {{0, P::Stationary, 110, 100, 0, 0}, {1, P::Stationary, 300, 300, 0, 0}}},
        {{{1, 300, 320, true}, {0, 110, 100, true}},
         {{0, P::Stationary, 110, 100, 0, 0}, {1, P::Moved, 300, 320, 0, 20}}},
        {{{0, 112, 100, false}}, {{0, P::Ended, 112, 100, 2, 0}, {1, P::Stationary, 300, 320, 0, 0}}},
        {{{1, 305, 320, false}}, {{1, P::Ended, 305, 320, 5, 0}}},
        {{}, {}},
    });
}

TEST_F(InputTouchTest, ChangesBetweenFramesAreNotLost) {
    SCOPED_TRACE("tap within one frame");
    // The landing and the lift arrive together but are reported in two successive frames, so the
    // tap can be seen.
    Play({
        {{{0, 10, 10, true}, {0, 10, 10, false}}, {{0, P::Began, 10, 10, 0, 0}}},
        {{}, {{0, P::Ended, 10, 10, 0, 0}}},
        {{}, {}},
    });
    Input::Reset();
    SCOPED_TRACE("moves before the first frame give the latest position");
    // The two positions merge into Began at 20 with no movement, and no Moved of 10 follows.
    Play({
        {{{0, 10, 10, true}, {0, 20, 10, true}}, {{0, P::Began, 20, 10, 0, 0}}},
        {{}, {{0, P::Stationary, 20, 10, 0, 0}}},
    });
    Input::Reset();
    SCOPED_TRACE("lift and land again between frames");
    // The end is reported first, at the old position, and the new landing waits a frame, so finger
    // 0 is not listed twice at once.
    Play({
        {{{0, 10, 10, true}}, {{0, P::Began, 10, 10, 0, 0}}},
        {{{0, 10, 10, false}, {0, 50, 50, true}}, {{0, P::Ended, 10, 10, 0, 0}}},
        {{}, {{0, P::Began, 50, 50, 0, 0}}},
    });
    Input::Reset();
    SCOPED_TRACE("a lift of an unknown finger is dropped");
    Play({
        {{{4, 10, 10, false}}, {}},
    });
}

TEST_F(InputTouchTest, WithoutMultiTouchOnlyTheFirstFingerCounts) {
    // This has to follow the fixture's Reset, which turns multi-touch back on.
    Input::SetMultiTouchEnabled(false);
    // Finger 1 is ignored while finger 0 is down, including its moves and its lift. Once finger 0
    // has ended, finger 1 can land and count, so the rule depends on who is down first and not on
    // the id.
    Play({
        {{{0, 10, 10, true}, {1, 90, 90, true}}, {{0, P::Began, 10, 10, 0, 0}}},
        {{{1, 95, 90, true}, {1, 95, 90, false}}, {{0, P::Stationary, 10, 10, 0, 0}}},
        {{{0, 10, 10, false}}, {{0, P::Ended, 10, 10, 0, 0}}},
        {{{1, 50, 50, true}}, {{1, P::Began, 50, 50, 0, 0}}},
    });
}

TEST_F(InputTouchTest, QuickTapsAtOnePlaceCountUp) {
    // Taps one frame long; `wait` frames with no finger before each.
    struct Tap {
        float x;
        int wait;
        int tapCount;
    };
    // A tap 5 units away after one idle frame still continues the count. The step from 105 to 300
    // is too far, and five idle frames are too long, so both start again at 1.
    const Tap taps[] = {
        {100, 0, 1}, {100, 0, 2}, {105, 1, 3}, // quick and close
        {300, 0, 1},                           // far away
        {300, 5, 1},                           // too late
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(testing::Message() << "tap at " << tap.x << " after " << tap.wait);
        for (int i = 0; i < tap.wait; ++i) Input::BeginFrame(kFrame);
        Input::InjectTouch(0, Vector2{tap.x, 100}, true);
        Input::BeginFrame(kFrame);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).tapCount, tap.tapCount);
        Input::InjectTouch(0, Vector2{tap.x, 100}, false);
        Input::BeginFrame(kFrame);
        EXPECT_EQ(Input::GetTouch(0).tapCount, tap.tapCount) << "kept while it ends";
    }
}

// After a quick tap, a long or moving touch at the same place, then a tap: the last is a first tap.
TEST_F(InputTouchTest, HoldsAndDragsBreakTheTapCount) {
    struct Case {
        const char* name;
        int framesDown;
        float endX;
    };
    // The hold stays in place for ten frames, about one second; the drag lifts 100 units from
    // where it landed.
    const Case cases[] = {{"hold", 10, 100}, {"drag", 1, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        Input::InjectTouch(0, Vector2{100, 100}, true);
        Input::InjectTouch(0, Vector2{100, 100}, false);
        // The press and release were injected together, so this frame shows the landing and the
        // next one the lift.
        Input::BeginFrame(kFrame);
        Input::BeginFrame(kFrame);

        Input::InjectTouch(0, Vector2{100, 100}, true);
        for (int i = 0; i < c.framesDown; ++i) Input::BeginFrame(kFrame);
        EXPECT_EQ(Input::GetTouch(0).tapCount, 2) << "a second tap as far as anyone can tell yet";
        Input::InjectTouch(0, Vector2{c.endX, 100}, false);
        Input::BeginFrame(kFrame);

        // Lands exactly where the last touch was lifted, so distance cannot be what brings the
        // count back to 1.
        Input::InjectTouch(0, Vector2{c.endX, 100}, true);
        Input::BeginFrame(kFrame);
        EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
    }
}

TEST_F(InputTouchTest, TouchListAndIndexAgree) {
    // The higher id lands first, so sorting by id would give a different order from the one
    // expected.
    Input::InjectTouch(7, Vector2{1, 2}, true);
    Input::InjectTouch(3, Vector2{3, 4}, true);
    Input::BeginFrame(kFrame);
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[0].fingerId, 7) << "in the order they began";
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_THROW(Input::GetTouch(2), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

} // namespace
} // namespace engine
