// SDL's input events as the game reads them: SDL events are made by hand, so no display or
// gamepad is needed.
#include "engine/window/SdlInput.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchGestures.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/window/SdlKeyNames.h"
#include "tests/engine/ui/UITestFixture.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace engine;

namespace {

// Zeroed first, so that fields a test doesn't set have a known value. A repeat is what SDL sends
// while a key is held down.
SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The pad id tells gamepads apart. Tests with one gamepad use the default, and another id stands
// for a second one.
SDL_Event PadButton(SDL_GameControllerButton button, bool down, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

// Takes the position as a fraction, -1 to 1 for a stick and 0 to 1 for a trigger, and scales it to
// SDL's 16-bit range. The cast cuts off the fraction, so checks on the result need a small
// tolerance.
SDL_Event PadAxis(SDL_GameControllerAxis axis, float value, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

// The place is in window points from the top left, as SDL gives it. The default id means a real
// mouse; SDL_TOUCH_MOUSEID marks events that SDL makes from a finger.
SDL_Event MouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger places as fractions of the window, 0 to 1 from the top left, not as points or
// pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Feeds hand-made events to an SdlInput and reads the outcome from the static Input class. A test
// sends events and then starts a frame, since presses and releases are reported frame by frame. No
// engine objects are needed for this.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is static and outlives a single test, so it is cleared before and after; a key
        // left held would otherwise leak into the next test.
        Input::Reset();
        // A high-DPI window: 640×360 points, 1280×720 pixels.
        input.SetWindowSize(640, 360, 1280, 720);
    }
    void TearDown() override { Input::Reset(); }

    // Hands over the events in order without starting a frame, so that one call stands for what
    // arrived between two frames.
    void Send(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) input.Handle(e);
    }
    static void Frame() { Input::BeginFrame(1.0f / 60); }

    SdlInput input;
};

TEST(SdlKeyNames, KeysGoByTheEngineNames) {
    // Keypad digits are bracketed to differ from the digit row, and the keypad's Enter is "enter"
    // while the main one is "return".
    const std::vector<std::pair<SDL_Keycode, const char*>> cases = {
        {SDLK_a, "a"},
        {SDLK_z, "z"},
        {SDLK_7, "7"},
        {SDLK_SPACE, "space"},
        {SDLK_RETURN, "return"},
        {SDLK_ESCAPE, "escape"},
        {SDLK_UP, "up"},
        {SDLK_LEFT, "left"},
        {SDLK_LSHIFT, "left shift"},
        {SDLK_F11, "f11"},
        {SDLK_KP_4, "[4]"},
        {SDLK_KP_0, "[0]"},
        {SDLK_KP_ENTER, "enter"},
        {SDLK_COMMA, ","},
        {SDLK_CAPSLOCK, ""},
    };
    for (auto [key, name] : cases) EXPECT_EQ(SdlKeyName(key), name) << SDL_GetKeyName(key);
}

TEST_F(SdlInputTest, KeysHoldTheirNamedButtonsAndAxes) {
    Send({Key(SDLK_UP, true), Key(SDLK_RIGHT, true), Key(SDLK_SPACE, true)});
    Frame();
    EXPECT_TRUE(Input::GetKey("up"));
    EXPECT_TRUE(Input::GetButtonDown("Accelerate"));
    EXPECT_TRUE(Input::GetButton("HandBrake"));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "the default axis reads the arrow keys by name";

    // A second key of the same button: the button stays held until both are up.
    Send({Key(SDLK_w, true), Key(SDLK_UP, false)});
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("up"));
    EXPECT_TRUE(Input::GetButton("Accelerate"));
    EXPECT_FALSE(Input::GetButtonUp("Accelerate"));
    // The repeat must not count as a second press of "w". If it did, the single release would
    // leave the button held.
    Send({Key(SDLK_w, true, /*repeat*/ true), Key(SDLK_w, false)});
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Accelerate"));

    // Press and release arrive before the same frame. The press is reported in that frame and the
    // release is put off to the next, hence the two frames.
    Send({Key(SDLK_e, true), Key(SDLK_e, false)});
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("PollGearsAdd")) << "a tap between two frames is still a press";
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("PollGearsAdd"));
}

TEST_F(SdlInputTest, GamepadStickAndDpadSteer) {
    struct Case {
        const char* name;
        float stickX;
        bool dpadLeft;
        float raw;
    };
    const std::vector<Case> cases = {
        {"inside the dead zone", 0.15f, false, 0},
        {"full right", 1.0f, false, 1},
        {"part left: rescaled past the dead zone", -0.6f, false, -0.5f},
        {"the d-pad wins over the stick", 0.6f, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sends both the stick and the d-pad for each case, so that nothing is left over from the
        // case before.
        Send({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, c.stickX), PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, c.dpadLeft)});
        Frame();
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.raw, 0.01f);
    }
    // Stick back in the middle: the keys steer again.
    Send({PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), Key(SDLK_a, true)});
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // SDL's stick y grows downward; pushed up is positive on "Vertical".
    Send({PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1)});
    // Starts the frame in which the raised stick is read: -1 from SDL has to come out as +1.
    Frame();
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), 1, 0.01f);
}

TEST_F(SdlInputTest, GamepadTriggersAndButtonsHoldTheDrivingButtons) {
    // The two triggers lie on either side of the point where a trigger counts as pressed: 0.2 is
    // too little and 0.8 is enough. Three inputs then hold four named buttons, so one input can
    // hold more than one.
    Send({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.2f), PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.8f),
          PadButton(SDL_CONTROLLER_BUTTON_A, true), PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true)});
    Frame();
    EXPECT_FALSE(Input::GetButton("Accelerate")) << "a light touch of the trigger";
    EXPECT_TRUE(Input::GetButton("Brake"));
    EXPECT_TRUE(Input::GetButton("HandBrake"));
    EXPECT_TRUE(Input::GetButton("Submit"));
    EXPECT_TRUE(Input::GetButtonDown("PollGearsAdd"));

    // The keyboard and the gamepad together: letting go of one keeps the button held.
    Send({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1), Key(SDLK_UP, true)});
    Frame();
    Send({PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)});
    Frame();
    EXPECT_TRUE(Input::GetButton("Accelerate"));

    // A second gamepad's release doesn't let go of the first one's button.
    Send({PadButton(SDL_CONTROLLER_BUTTON_A, true, 8), PadButton(SDL_CONTROLLER_BUTTON_A, false, 8)});
    Frame();
    EXPECT_TRUE(Input::GetButton("HandBrake"));
}

TEST_F(SdlInputTest, MouseIsInPixelsFromTheBottomLeft) {
    Send({MouseButton(SDL_BUTTON_LEFT, true, 0, 0), MouseButton(SDL_BUTTON_RIGHT, true, 320, 180)});
    Frame();
    // The second event's place; points are twice as big as pixels here.
    EXPECT_EQ(Input::mousePosition(), Vector3(641, 359, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1)) << "SDL's right button is the game's 1";

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 639;
    motion.motion.y = 359;
    Send({motion});
    Frame();
    // The same sum near the corner: (639 + 0.5) * 2 = 1279, and 720 - (359 + 0.5) * 2 = 1.
    EXPECT_EQ(Input::mousePosition(), Vector3(1279, 1, 0));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // A flipped wheel reports its movement with the opposite sign, so 1.5 has to come out as -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Send({wheel});
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1.5f));
}

TEST_F(SdlInputTest, FingersAreTouchesAndNotAlsoTheMouse) {
    // The mouse event is the copy SDL makes of the finger, at the same place: 160 of 640 points is
    // 0.25. Counting both would turn one touch into two inputs.
    Send({Finger(SDL_FINGERDOWN, 101, 0.25f, 0.25f), MouseButton(SDL_BUTTON_LEFT, true, 160, 90, SDL_TOUCH_MOUSEID)});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // The fractions are scaled to pixels and y is turned over: 0.25 * 1280 = 320 and (1 - 0.25) *
    // 720 = 540.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 540));
    EXPECT_FALSE(Input::GetMouseButton(0)) << "SDL's mouse made from the finger";

    Send({Finger(SDL_FINGERDOWN, 202, 0.5f, 0.5f), Finger(SDL_FINGERMOTION, 101, 0.5f, 0.25f)});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 540));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // SDL's own ids, 101 and 202 here, are replaced by small numbers given out from 0.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    // The first finger lifts; the next one to land takes its number.
    Send({Finger(SDL_FINGERUP, 101, 0.5f, 0.25f)});
    // The first frame reports the lifted finger as ended and the second drops it. Its number is
    // free again after that.
    Frame();
    Frame();
    Send({Finger(SDL_FINGERDOWN, 303, 0.1f, 0.1f)});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The new finger is listed after the one that stayed but carries number 0. A touch's index and
    // its fingerId are therefore not the same thing.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(SdlInputTest, LosingTheFocusLetsGoOfEverything) {
    // Holds something on each kind of device at once: key, stick, gamepad button, mouse and
    // finger.
    Send({Key(SDLK_UP, true), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1), PadButton(SDL_CONTROLLER_BUTTON_A, true),
          MouseButton(SDL_BUTTON_LEFT, true, 10, 10), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    Frame();
    // A second frame, so that the presses are no longer new when everything is let go.
    Frame();
    input.ReleaseAll();
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("up"));
    EXPECT_TRUE(Input::GetButtonUp("Accelerate"));
    EXPECT_TRUE(Input::GetButtonUp("HandBrake"));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // The touch is still listed in this frame, so that readers get to see it end.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// A finger on the window reaches the screens as the gesture library's events.
class SdlGestureTest : public EngineTest {};

TEST_F(SdlGestureTest, AQuickTapIsASimpleTapAtItsPixel) {
    InputSystem::Install();
    SdlInput input;
    input.SetWindowSize(1280, 720, 1280, 720);
    GameObject* listener = GameObject::Create("Gestures");
    listener->AddComponent<TouchGestureRecognizer>();
    std::vector<Vector2> taps;
    // Subscribed without an owner object; the returned value is kept in a local until the taps
    // have been checked.
    auto sub = TouchGestures::onSimpleTap.Subscribe([&](const Gesture& g) { taps.push_back(g.position); });
    input.Handle(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.75f));
    // Lets the recognizer see the finger down before it lifts. It lifts at the same place, so
    // there is no movement that could make it a swipe.
    Frames(2);
    input.Handle(Finger(SDL_FINGERUP, 9, 0.5f, 0.75f));
    Frames(2);
    ASSERT_EQ(taps.size(), 1u);
    // 0.5 * 1280 = 640, and y counts from the bottom: (1 - 0.75) * 720 = 180.
    EXPECT_EQ(taps[0], Vector2(640, 180));
}

// Typing on the keyboard edits the selected input field: characters as the layout gives them
// (a text event), Backspace deletes, Return ends the edit.
class SdlTextEntryTest : public UITest {};

TEST_F(SdlTextEntryTest, TypedTextBackspaceAndReturnEditTheSelectedField) {
    SdlInput input;
    input.SetWindowSize(1280, 720, 1280, 720);
    InputField* f = Widget<InputField>("InputField", root(), {200, 40});
    f->gameObject().AddComponent<Image>();
    f->set_textComponent(Widget<Text>("Text", &f->transform(), {200, 40}));
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    // Asserted because the typing below goes to the selected field; without the selection the
    // later checks would mean nothing.
    ASSERT_TRUE(events->Click(&f->gameObject()));

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so the copy is bounded and always ends with a
    // null. The text is UTF-8.
    std::snprintf(typed.text.text, sizeof(typed.text.text), "%s", "车手ab");
    input.Handle(typed);
    // The edit is made while the event is handled; no frame has to run in between.
    EXPECT_EQ(f->text(), "车手ab");

    // Sends a full press and release. SDL_Event is a union whose members begin with the type, so
    // e.type and e.key.type are the same storage.
    auto key = [&](SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        input.Handle(e);
        e.type = e.key.type = SDL_KEYUP;
        input.Handle(e);
    };
    key(SDLK_BACKSPACE);
    // One press removes one character from the end.
    EXPECT_EQ(f->text(), "车手a");
    key(SDLK_RETURN);
    EXPECT_FALSE(f->isFocused());
    // Return ends the edit once and reports the text as it stood after the Backspace.
    EXPECT_EQ(ended, std::vector<std::string>{"车手a"});
}

} // namespace
