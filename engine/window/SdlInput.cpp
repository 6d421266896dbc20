/*
 * Translates SDL events into Input calls and keeps a record of what is held. Handle passes each
 * event on; the key and gamepad handlers change the record first, then call Refresh for named
 * buttons and, for sticks and pad buttons, UpdateAxes, because both read the record and not the
 * event. Until SetWindowSize is called, positions are scaled to a drawable of one pixel, so it has
 * to come before mouse and finger events. ReleaseAll uses the same record to end whatever is still
 * held.
 */
#include "engine/window/SdlInput.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/window/SdlKeyNames.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

const char* PadButtonName(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "gamepad a";
    case SDL_CONTROLLER_BUTTON_B: return "gamepad b";
    case SDL_CONTROLLER_BUTTON_X: return "gamepad x";
    case SDL_CONTROLLER_BUTTON_Y: return "gamepad y";
    case SDL_CONTROLLER_BUTTON_BACK: return "gamepad back";
    case SDL_CONTROLLER_BUTTON_START: return "gamepad start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "gamepad left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "gamepad right stick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "gamepad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "gamepad right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "gamepad dpad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "gamepad dpad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "gamepad dpad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "gamepad dpad right";
    default: return nullptr;
    }
}

// SDL numbers mouse buttons 1 left, 2 middle, 3 right; the game 0 left, 1 right, 2 middle.
int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Further buttons keep their order after the first three: SDL's 4 and 5 become 3 and 4.
    default: return sdlButton - 1;
    }
}

} // namespace

SdlInput::SdlInput(InputBindings bindings) : bindings_(std::move(bindings)) {}

SdlInput::~SdlInput() {
    // An entry may have no controller, since button and axis events create entries too. Window's
    // destructor shuts SDL down, so this object has to be destroyed before the window.
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

void SdlInput::SetWindowSize(int pointsWidth, int pointsHeight, int pixelsWidth, int pixelsHeight) {
    pixelsWidth_ = std::max(1, pixelsWidth);
    pixelsHeight_ = std::max(1, pixelsHeight);
    // A window 1280 points wide with a 2560-pixel drawable gives a scale of 2. The lower bound of
    // 1 prevents a division by zero.
    scaleX_ = static_cast<float>(pixelsWidth_) / static_cast<float>(std::max(1, pointsWidth));
    scaleY_ = static_cast<float>(pixelsHeight_) / static_cast<float>(std::max(1, pointsHeight));
}

Vector2 SdlInput::MousePixels(int x, int y) const {
    // The added 0.5 aims at the middle of the point. With a scale of 2 and a drawable 1440 pixels
    // high, y = 0 becomes 1440 - 1 = 1439 and y = 719 becomes 1.
    return {(static_cast<float>(x) + 0.5f) * scaleX_,
            static_cast<float>(pixelsHeight_) - (static_cast<float>(y) + 0.5f) * scaleY_};
}

bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(e.key); return true;
    case SDL_TEXTINPUT:
        // Typed characters (UTF-8, after the keyboard layout) go to the selected input field.
        if (EventSystem* events = EventSystem::current()) events->InjectText(e.text.text);
        return true;
    case SDL_MOUSEMOTION:
        // SDL also reports fingers as a mouse; they come in as touches instead.
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectMousePosition(MousePixels(e.motion.x, e.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const int button = MouseButton(e.button.button);
        // The position goes first, so the press belongs to the place of the click even when no
        // motion event came before it.
        Input::InjectMousePosition(MousePixels(e.button.x, e.button.y));
        Input::InjectMouseButton(button, down);
        if (down) mouseButtons_.insert(button);
        else mouseButtons_.erase(button);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::InjectScroll(Vector2(e.wheel.preciseX * flip, e.wheel.preciseY * flip));
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: OnFinger(e.tfinger); return true;
    // Here SDL's `which` is a device index, while in the other gamepad events it is the instance
    // id that keys pads_.
    case SDL_CONTROLLERDEVICEADDED: OnPadAdded(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: OnPadRemoved(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        OnPadButton(e.cbutton.which, static_cast<SDL_GameControllerButton>(e.cbutton.button),
                    e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        // SDL's range is -32768 to 32767, so the lowest value would land just below -1 without the
        // clamp.
        OnPadAxis(e.caxis.which, static_cast<SDL_GameControllerAxis>(e.caxis.axis),
                  std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f));
        return true;
    default: return false;
    }
}

void SdlInput::OnKey(const SDL_KeyboardEvent& e) {
    // Editing keys repeat while held, as in any text field.
    if (e.type == SDL_KEYDOWN) {
        if (EventSystem* events = EventSystem::current()) {
            if (e.keysym.sym == SDLK_BACKSPACE) events->InjectBackspace();
            else if (e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER) events->InjectSubmit();
        }
    }
    // Repeats have served the text field above; past this point a held key counts as a single
    // press.
    if (e.repeat) return;
    const std::string name = SdlKeyName(e.keysym.sym);
    if (name.empty()) return;
    const bool down = e.type == SDL_KEYDOWN;
    if (down) keys_.insert(name);
    else keys_.erase(name);
    // keys_ is already up to date here, which Refresh needs because it asks Held about each
    // control.
    Input::InjectKey(name, down);
    Refresh(name);
}

void SdlInput::OnPadAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("Gamepad: can't open it: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    Pad& pad = pads_[id];
    // Opening a controller twice only raises SDL's reference count, so this close gives back the
    // extra reference and the stored pointer stays valid.
    if (pad.controller) SDL_GameControllerClose(controller); // already open
    else pad.controller = controller;
    const char* name = SDL_GameControllerName(pad.controller);
    Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
}

void SdlInput::OnPadRemoved(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // The held set is moved out and the pad erased before Refresh runs; otherwise Held would still
    // find the controls on the removed pad and its buttons would stay down. A button that a key or
    // another pad also holds remains held.
    const std::set<std::string> held = std::move(it->second.held);
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    for (const std::string& control : held) Refresh(control);
    UpdateAxes();
}

void SdlInput::OnPadButton(SDL_JoystickID id, SDL_GameControllerButton button, bool down) {
    const char* name = PadButtonName(button);
    if (!name) return;
    Pad& pad = pads_[id];
    if (down) pad.held.insert(name);
    else pad.held.erase(name);
    Refresh(name);
    UpdateAxes();
}

void SdlInput::OnPadAxis(SDL_JoystickID id, SDL_GameControllerAxis axis, float value) {
    Pad& pad = pads_[id];
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: pad.stick.x = value; break;
    case SDL_CONTROLLER_AXIS_LEFTY: pad.stick.y = -value; break; // SDL's y grows downward
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
        const std::string name =
            axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "gamepad left trigger" : "gamepad right trigger";
        // With the default threshold, 0.31 holds the button and 0.3 lets go. Each small movement
        // comes through here, but Refresh injects only a change.
        if (value > bindings_.triggerThreshold) pad.held.insert(name);
        else pad.held.erase(name);
        Refresh(name);
        return;
    }
    default: return;
    }
    UpdateAxes();
}

void SdlInput::OnFinger(const SDL_TouchFingerEvent& e) {
    const auto key = std::make_pair(e.touchId, e.fingerId);
    // SDL gives finger positions as fractions of the window with y downward: y = 0.25 on a
    // drawable 1440 pixels high becomes 0.75 * 1440 = 1080.
    const Vector2 position(e.x * static_cast<float>(pixelsWidth_), (1.0f - e.y) * static_cast<float>(pixelsHeight_));
    auto it = fingers_.find(key);
    if (e.type == SDL_FINGERDOWN && it == fingers_.end()) {
        // With fingers 0 and 1 down, lifting 0 frees its number, and the next finger gets 0 while
        // the other stays 1.
        int id = 0;
        while (fingerPositions_.count(id)) ++id; // the lowest free number, as phones number fingers
        it = fingers_.emplace(key, id).first;
    }
    // Movement or lifting of a finger with no recorded touch is dropped, as happens for one still
    // on the screen after ReleaseAll.
    if (it == fingers_.end()) return;
    const int id = it->second;
    const bool down = e.type != SDL_FINGERUP;
    Input::InjectTouch(id, position, down);
    if (down) {
        // Kept so that ReleaseAll can end the touch where the finger last was.
        fingerPositions_[id] = position;
    } else {
        fingerPositions_.erase(id);
        fingers_.erase(it);
    }
}

bool SdlInput::Held(const std::string& control) const {
    // The prefix decides where to look: gamepad controls count when at least one pad holds them,
    // other names are keys.
    if (control.rfind("gamepad ", 0) == 0)
        return std::any_of(pads_.begin(), pads_.end(), [&](const auto& p) { return p.second.held.count(control) > 0; });
    return keys_.count(control) > 0;
}

void SdlInput::Refresh(const std::string& control) {
    for (const auto& [button, controls] : bindings_.buttons) {
        if (std::find(controls.begin(), controls.end(), control) == controls.end()) continue;
        // The whole list is asked, not just the changed control: with "w" and "up" both down,
        // releasing "w" leaves "Accelerate" held.
        const bool held = std::any_of(controls.begin(), controls.end(), [&](const std::string& c) { return Held(c); });
        // A button seen for the first time starts as false, so its first press is injected and a
        // release without a press is not.
        bool& was = buttons_[button];
        if (held != was) Input::InjectButton(button, held);
        was = held;
    }
}

void SdlInput::UpdateAxes() {
    // The d-pad wins over the stick; with neither the axis follows its keys again.
    auto drive = [&](const std::string& axis, const char* positive, const char* negative, float Vector2::*component) {
        // Opposite directions held together, even on different pads, cancel to 0 and leave the
        // axis to the stick.
        const float pad = (Held(positive) ? 1.0f : 0.0f) - (Held(negative) ? 1.0f : 0.0f);
        float stick = 0;
        // Among several pads the stick pushed furthest on this axis wins.
        for (const auto& [id, p] : pads_)
            if (std::abs(p.stick.*component) > std::abs(stick)) stick = p.stick.*component;
        const float dead = bindings_.stickDeadZone;
        if (pad != 0 || std::abs(stick) > dead) {
            // The range beyond the dead zone is stretched back to 0..1, so the axis starts from 0
            // without a jump: with a dead zone of 0.2, a stick at -0.6 gives -(0.4 / 0.8) = -0.5,
            // and full deflection still gives 1.
            Input::SetAxisRaw(axis, pad != 0 ? pad : std::copysign((std::abs(stick) - dead) / (1 - dead), stick));
            drivenAxes_.insert(axis);
        } else if (drivenAxes_.erase(axis)) {
            // Reached only when this class had set the axis, so an axis the gamepad never drove is
            // left alone.
            Input::ClearAxisRaw(axis);
        }
    };
    drive(bindings_.horizontalAxis, "gamepad dpad right", "gamepad dpad left", &Vector2::x);
    drive(bindings_.verticalAxis, "gamepad dpad up", "gamepad dpad down", &Vector2::y);
}

void SdlInput::ReleaseAll() {
    for (const std::string& key : keys_) Input::InjectKey(key, false);
    keys_.clear();
    // The pads stay open and listed; only their state is reset, so they keep working once the
    // focus returns.
    for (auto& [id, pad] : pads_) {
        pad.held.clear();
        pad.stick = Vector2::zero;
    }
    for (auto& [button, held] : buttons_) {
        if (held) Input::InjectButton(button, false);
        held = false;
    }
    for (int button : mouseButtons_) Input::InjectMouseButton(button, false);
    mouseButtons_.clear();
    for (const auto& [id, position] : fingerPositions_) Input::InjectTouch(id, position, false);
    fingerPositions_.clear();
    fingers_.clear();
    // Has to follow the reset of the pads: with sticks centred and no d-pad held, it clears the
    // axes still driven.
    UpdateAxes();
}

} // namespace engine
