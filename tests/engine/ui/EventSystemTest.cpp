/*
 * Checks how pointer events travel from a screen point, a finger or the mouse to the UI object
 * that handles them. Each test builds a small widget tree under the fixture's root, then drives it
 * either by direct calls on `events` or by injected input followed by Frames, which gives the
 * event system a frame to read it. Outcomes are seen through recorders that append to one shared
 * log, or through counters raised by button listeners. Positions rest on an 800 by 600 screen, so
 * a widget given no offset is centred on (400, 300).
 */
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes every pointer event it gets into a shared log, tagged with its name.
struct Recorder : Component,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    std::string tag;
    // Not owned, and dereferenced by Note without a check, so it must be set before the first
    // event arrives; Record does that.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) { log->push_back(tag + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

class EventSystem_ : public UITest {
protected:
    // Several recorders may sit on one object. They share the fixture's log, so the order of
    // entries shows the order in which handlers ran across objects as well as within one.
    Recorder* Record(GameObject* go, const std::string& tag) {
        auto* r = go->AddComponent<Recorder>();
        r->tag = tag;
        r->log = &log;
        return r;
    }
    // Starts empty in each test, since GoogleTest builds a new fixture object for every one.
    std::vector<std::string> log;
};

TEST_F(EventSystem_, EventsGoToEveryHandlerOfTheNearestHandlingObject) {
    Image* panel = Widget<Image>("Panel", root(), {300, 300});
    Image* icon = Widget<Image>("Icon", &panel->transform(), {50, 50}); // no handlers of its own
    Record(&panel->gameObject(), "a");
    Record(&panel->gameObject(), "b");

    // The click is aimed at the icon, which handles nothing, so it climbs to the panel. Both
    // recorders there get each event before the next kind is sent, in the order they were added.
    // Click also moves the pointer in first and takes it away afterwards, hence the enter and exit
    // pairs around the press.
    EXPECT_TRUE(events->Click(&icon->gameObject()));
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter", "a:down", "b:down", "a:up", "b:up", "a:click",
                                             "b:click", "a:exit", "b:exit"}));
}

TEST_F(EventSystem_, AButtonLabelPassesClicksToTheButton) {
    Button* button = Widget<Button>("Button", root(), {160, 40});
    button->gameObject().AddComponent<Image>();
    // The label is a child of the same size, so it lies over the whole button and is what the
    // pointer hits.
    Text* label = Widget<Text>("Text", &button->transform(), {160, 40});
    label->set_text("OK");
    std::vector<std::string> order;
    button->onClick.AddListener([&] { order.push_back("sound"); });
    button->onClick.AddListener([&] { order.push_back("action"); });

    EXPECT_TRUE(events->Click(&label->gameObject()));
    // Listeners run in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"sound", "action"}));
}

TEST_F(EventSystem_, ACoveredObjectIsNotClicked) {
    Image* button = Widget<Image>("Button", root(), {100, 100});
    Record(&button->gameObject(), "button");
    // A later sibling is drawn on top, and 400 by 400 covers the 100 by 100 button completely.
    // Click reports false and sends the button nothing, not even an enter.
    Widget<Image>("Cover", root(), {400, 400});
    EXPECT_FALSE(events->Click(&button->gameObject()));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystem_, MovingBetweenChildrenExitsAndEntersOnlyWhatChanged) {
    Image* parent = Widget<Image>("Parent", root(), {400, 200});
    Image* left = Widget<Image>("Left", &parent->transform(), {100, 100}, {-100, 0});
    Image* right = Widget<Image>("Right", &parent->transform(), {100, 100}, {100, 0});
    Record(&parent->gameObject(), "parent");
    Record(&left->gameObject(), "left");
    Record(&right->gameObject(), "right");

    // Left spans x 250 to 350 and right spans 450 to 550, so the first two moves land on one child
    // each. The third is outside the parent, which spans x 200 to 600.
    events->PointerMove(EventSystem::kInjectedPointer, {300, 300});
    events->PointerMove(EventSystem::kInjectedPointer, {500, 300});
    events->PointerMove(EventSystem::kInjectedPointer, {10, 10});
    // Entering and leaving both run from the child outward. The parent logs nothing on the move
    // from left to right, because it is an ancestor of both and the pointer never left it.
    EXPECT_EQ(log, (std::vector<std::string>{"left:enter", "parent:enter", "left:exit", "right:enter", "right:exit",
                                             "parent:exit"}));
}

TEST_F(EventSystem_, ADragTakenByAScrollViewCancelsTheButtonUnderIt) {
    RectTransform* view = Node("View", root(), {300, 300});
    view->gameObject().AddComponent<Image>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    RectTransform* content = Node("Content", view, {300, 1000});
    scroll->set_content(content);
    scroll->set_horizontal(false);
    // With no limits at the ends, the content follows the pointer one to one, so the 60 units
    // dragged can be checked exactly.
    scroll->set_movementType(ScrollRect::MovementType::Unrestricted);
    Button* button = Widget<Button>("Button", content, {200, 100});
    button->gameObject().AddComponent<Image>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Record(&view->gameObject(), "view");

    // The press starts on the button in the middle of the content, but the button does not take
    // drags, so the scroll view above it does. Once the drag has begun, the release no longer
    // counts as a click.
    events->Drag({400, 300}, {400, 360}, 6);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition().y, 60, 1e-3f);
    EXPECT_EQ(log.front(), "view:enter");
    EXPECT_NE(std::find(log.begin(), log.end(), "view:begin"), log.end());
    EXPECT_EQ(log.back(), "view:exit");

    // A press that moves less than the drag threshold is still a click.
    scroll->StopMovement();
    // The drag carried the button along with its content, from y 300 to about 360, so its position
    // is read afresh.
    Vector2 at(Vector2(button->transform().position()));
    events->PointerDown(EventSystem::kInjectedPointer, at);
    events->PointerMove(EventSystem::kInjectedPointer, at + Vector2(0, 5));
    events->PointerUp(EventSystem::kInjectedPointer, at + Vector2(0, 5));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystem_, FingersAndTheMouseFromInputDriveTheUI) {
    Button* button = Widget<Button>("Button", root(), {100, 100});
    button->gameObject().AddComponent<Image>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // Injected input only takes effect when a frame runs, so press and release each get their own
    // frame. The finger id, 3 here, is also the pointer id to ask about later.
    Input::InjectTouch(3, {400, 300}, true);
    Frames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject(3));
    EXPECT_EQ(events->currentSelectedGameObject(), &button->gameObject());
    Input::InjectTouch(3, {400, 300}, false);
    Frames(1);
    EXPECT_EQ(clicks, 1);

    // Still inside the button, which spans x 350 to 450 and y 250 to 350. The count goes on from
    // the finger's click, hence 2.
    Input::InjectMousePosition({405, 295});
    Input::InjectMouseButton(0, true);
    Frames(1);
    Input::InjectMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(events->IsPointerOverGameObject());

    // Pressing nothing clears the selection.
    Input::InjectMousePosition({5, 5});
    // The point (5, 5) is off the button. The press alone drops the selection; no release is
    // needed.
    Input::InjectMouseButton(0, true);
    Frames(1);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

} // namespace

namespace {

// A restart from a button destroys every object, the event system included, inside the click.
TEST_F(EventSystem_, AClickThatDestroysTheEventSystemEndsCleanly) {
    Button* button = Widget<Button>("Quit", root(), {160, 40});
    button->gameObject().AddComponent<Image>();
    // Taken before the click, because the listener destroys the object that `events` points to.
    GameObject* eventObject = &events->gameObject();
    int clicks = 0;
    button->onClick.AddListener([&] {
        ++clicks;
        DestroyImmediate(eventObject);
        DestroyImmediate(&canvas->gameObject());
    });
    // Turns false once its object is destroyed, so it can still be tested after the click, when
    // `events`, `canvas` and `button` must not be used.
    Ref<EventSystem> system(events);
    events->Click(&button->gameObject());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(system);
    // Later frames must also run without an event system or canvas.
    Frames(2);
}

} // namespace

namespace {

// Taps through the input layer on a button in the top-right corner, just after the screen grew:
// the event system lays the canvas out again before it casts, so the tap lands where the button
// is now, on the frame it comes in.
struct InputTap {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*press)(Vector2 at, bool down);
};

class EventSystemInput_ : public EventSystem_, public ::testing::WithParamInterface<InputTap> {};

TEST_P(EventSystemInput_, ATapLandsWhereTheButtonIsAfterTheScreenChanged) {
    Button* button = Widget<Button>("Button", root(), {100, 100});
    button->gameObject().AddComponent<Image>();
    auto* rt = static_cast<RectTransform*>(&button->transform());
    // Anchors and pivot all at the top-right corner pin the button there, whatever the screen
    // size.
    rt->set_anchorMin({1, 1});
    rt->set_anchorMax({1, 1});
    rt->set_pivot({1, 1});
    rt->set_anchoredPosition({0, 0});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frames(3); // frames with no pointer at all

    Screen::SetSize(1000, 700);
    // The button covers x 700 to 800 and y 500 to 600 at first, then x 900 to 1000 and y 600 to
    // 700. A cast against the old layout would miss.
    const Vector2 at(950, 650); // off the button's place on the old screen
    GetParam().press(at, true);
    Frames(1);
    GetParam().press(at, false);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Pointers, EventSystemInput_,
                         ::testing::Values(InputTap{"Finger",
                                                    [](Vector2 at, bool down) { Input::InjectTouch(2, at, down); }},
                                           InputTap{"Mouse",
                                                    [](Vector2 at, bool down) {
                                                        // The position is set first, so that the button goes
                                                        // down at the right place.
                                                        Input::InjectMousePosition(at);
                                                        Input::InjectMouseButton(0, down);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventSystem_, WithoutAMouseNothingIsHoveredUntilTheInputReportsOne) {
    // The corner is where a mouse that never reported itself would read as being.
    Image* corner = Widget<Image>("Corner", root(), {100, 100}, {-350, -250});
    // The image covers 0 to 100 on both axes, so a hover wrongly placed at (0, 0) would show up in
    // the log.
    Record(&corner->gameObject(), "corner");
    Frames(3);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(events->IsPointerOverGameObject());

    // A position report is enough to make the mouse known; no button press is needed.
    Input::InjectMousePosition({10, 10});
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"corner:enter"}));
    EXPECT_TRUE(events->IsPointerOverGameObject());
}

TEST_F(EventSystem_, AMouseKnownByItsButtonAloneClicksAtTheCorner) {
    Image* corner = Widget<Image>("Corner", root(), {100, 100}, {-350, -250});
    Record(&corner->gameObject(), "corner");
    // No position is ever injected, so the press counts as being at the corner, on the image.
    Input::InjectMouseButton(0, true);
    Frames(1);
    Input::InjectMouseButton(0, false);
    Frames(1);
    // There is no exit at the end, unlike after Click, because the mouse stays where it is after
    // the release.
    EXPECT_EQ(log, (std::vector<std::string>{"corner:enter", "corner:down", "corner:up", "corner:click"}));
}

} // namespace
