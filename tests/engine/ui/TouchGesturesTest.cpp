/*
 * Checks how touches, and the mouse standing in for a finger, turn into gesture events. Input is
 * injected, a frame is run so that the recognizer sees it, and GestureLog records what the static
 * events of TouchGestures raise. The tests then compare the order of the recorded names or look
 * into the recorded gestures. The recognizer and the log sit on separate objects and meet through
 * those static events alone.
 */
#include "engine/input/TouchGestures.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UITestFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// A screen that subscribes to the gesture events and logs them.
struct GestureLog : Component {
    // Grows in step with gestures: entry i of both lists comes from the same event, and Of relies
    // on that.
    std::vector<std::string> names;
    std::vector<Gesture> gestures;
    void Awake() override {
        auto add = [this](Event<const Gesture&>& e, std::string name) {
            // Passing this ties the subscription to the component, so it ends when the component
            // is destroyed. The name is captured by value because the parameter is gone by the
            // time an event is raised.
            e.Subscribe(this, [this, name](const Gesture& g) {
                names.push_back(name);
                gestures.push_back(g);
            });
        };
        add(TouchGestures::onTouchStart, "start");
        add(TouchGestures::onTouchUp, "up");
        add(TouchGestures::onSwipeStart, "swipeStart");
        add(TouchGestures::onSwipe, "swipe");
        add(TouchGestures::onSwipeEnd, "swipeEnd");
        add(TouchGestures::onPinch, "pinch");
        add(TouchGestures::onOverUIElement, "overUI");
        add(TouchGestures::onUIElementTouchUp, "upOnUI");
        add(TouchGestures::onSimpleTap, "tap");
    }
    int Count(const std::string& n) const { return static_cast<int>(std::count(names.begin(), names.end(), n)); }
    // The pointers lead into the gestures vector, which may move its storage when it grows. Use
    // them before injecting more input.
    std::vector<const Gesture*> Of(const std::string& n) const {
        std::vector<const Gesture*> out;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == n) out.push_back(&gestures[i]);
        return out;
    }
};

class TouchGestures_ : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        GameObject* manager = GameObject::Create("UIManager");
        manager->AddComponent<TouchGestureRecognizer>();
        log = GameObject::Create("Screen")->AddComponent<GestureLog>();
    }
    // Runs one frame for each change, so successive calls are seen as separate steps of the touch.
    // Changes of two fingers that belong to one frame have to be injected directly, as the pinch
    // test does.
    void Touch(int finger, Vector2 p, bool down) {
        Input::InjectTouch(finger, p, down);
        Frames(1);
    }
    GestureLog* log = nullptr;
};

TEST_F(TouchGestures_, ASwipeStartsPastTheThresholdAndReportsEachMove) {
    int downs = 0;
    TouchGestures::onTouchDown.Subscribe(log, [&](const Gesture&) { ++downs; });
    Touch(0, {100, 100}, true);
    Touch(0, {104, 100}, true); // within the threshold: no swipe yet
    Touch(0, {130, 110}, true);
    Touch(0, {160, 120}, true);
    Touch(0, {160, 120}, false);
    // The move to 104 raises nothing here. The move to 130 passes the threshold and raises both
    // swipeStart and the first swipe.
    EXPECT_EQ(log->names, (std::vector<std::string>{"start", "swipeStart", "swipe", "swipe", "swipeEnd", "up"}));
    EXPECT_EQ(downs, 3);
    Vector2 total;
    for (const Gesture* g : log->Of("swipe")) total += g->deltaPosition;
    // The two moves are (26, 10) and (30, 10), which add up to (56, 20).
    EXPECT_EQ(total, Vector2(56, 20)); // from 104 (the last event) to 160
    const Gesture* end = log->Of("swipeEnd").front();
    // Unlike the sum of the moves, this is measured from where the finger landed: 160 - 100 = 60.
    EXPECT_EQ(end->swipeVector, Vector2(60, 20));
    EXPECT_FALSE(end->isOverGui);

    // A short touch that stays put is a tap, not a swipe.
    log->names.clear();
    Touch(1, {300, 300}, true);
    Touch(1, {301, 300}, false);
    EXPECT_EQ(log->names, (std::vector<std::string>{"start", "up", "tap"}));
}

TEST_F(TouchGestures_, TwoFingersPinchByTheChangeOfTheirDistance) {
    // Both fingers are injected before the frame, so the distance goes from one settled value to
    // the next: 100, 140, 120. The landing frame has no earlier distance to compare with and
    // raises no pinch.
    Input::InjectTouch(0, {300, 300}, true);
    Input::InjectTouch(1, {400, 300}, true);
    Frames(1);
    Input::InjectTouch(0, {280, 300}, true);
    Input::InjectTouch(1, {420, 300}, true);
    Frames(1);
    Input::InjectTouch(0, {290, 300}, true);
    Input::InjectTouch(1, {410, 300}, true);
    Frames(1);
    auto pinches = log->Of("pinch");
    ASSERT_EQ(pinches.size(), 2u);
    EXPECT_FLOAT_EQ(pinches[0]->deltaPinch, 40);  // spread: 100 -> 140
    EXPECT_FLOAT_EQ(pinches[1]->deltaPinch, -20); // closer: 140 -> 120
    EXPECT_EQ(log->Count("swipeStart"), 0);
}

TEST_F(TouchGestures_, FingersOverTheUIReportThePickedElement) {
    // The canvas centre is x 400, so the element's centre is at 200 and its 200 width reaches from
    // 100 to 300.
    Image* wheel = Widget<Image>("steerArea", root(), {200, 200}, {-200, 0}); // x 100..300
    Touch(0, {150, 300}, true);
    Touch(0, {160, 300}, true);
    Touch(0, {600, 300}, true); // off the element
    Touch(0, {600, 300}, false);
    auto over = log->Of("overUI");
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0]->pickedUIElement.Get(), &wheel->gameObject());
    EXPECT_EQ(over[0]->phase, TouchPhase::Began); // the first event of the touch
    EXPECT_EQ(over[1]->phase, TouchPhase::Moved);
    // The finger landed on the element but lifted at x 600; where it lifts decides this event.
    EXPECT_EQ(log->Count("upOnUI"), 0);
    EXPECT_FALSE(log->Of("up").front()->isOverGui);

    Touch(2, {200, 300}, true);
    Touch(2, {200, 300}, false);
    ASSERT_EQ(log->Count("upOnUI"), 1);
    EXPECT_EQ(log->Of("upOnUI").front()->pickedUIElement.Get(), &wheel->gameObject());
}

TEST_F(TouchGestures_, TheMouseIsFingerZeroAndSubscriptionsEndWithTheirOwner) {
    Input::InjectMousePosition({100, 100});
    Input::InjectMouseButton(0, true);
    Frames(1);
    Input::InjectMousePosition({200, 100});
    Frames(1);
    Input::InjectMouseButton(0, false);
    Frames(1);
    // The single jump of 100 pixels raises swipeStart and swipe in one frame, and having swiped,
    // the release is not a tap.
    EXPECT_EQ(log->names, (std::vector<std::string>{"start", "swipeStart", "swipe", "swipeEnd", "up"}));
    EXPECT_EQ(log->Of("swipe").front()->fingerIndex, 0);

    // Destroys the log component with its object, so log must not be used after this.
    DestroyImmediate(&log->gameObject());
    EXPECT_EQ(TouchGestures::onTouchStart.Count(), 0u);
    Touch(0, {1, 1}, true); // nothing left to call
}

} // namespace
