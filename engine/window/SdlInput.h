#pragma once
#include "engine/math/Vector2.h"
#include "engine/window/InputBindings.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace engine {

// Turns SDL's input events into engine::Input: keys by name, the named buttons held by their
// keys and gamepad controls, the gamepad's left stick and d-pad on the axes, the mouse, and
// fingers as touches. Positions become pixels of the drawable with y growing upward.
class SdlInput {
public:
    explicit SdlInput(InputBindings bindings = InputBindings::Default());
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window in points and its drawable in pixels (they differ on high-DPI screens).
    void SetWindowSize(int pointsWidth, int pointsHeight, int pixelsWidth, int pixelsHeight);
    // True when the event was input.
    bool Handle(const SDL_Event& event);
    // Lets go of every key, button, mouse button, finger and stick: the window lost the focus,
    // and what is released meanwhile never arrives.
    void ReleaseAll();

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        Vector2 stick;              // -1..1, y up
        std::set<std::string> held; // "gamepad a", "gamepad left trigger", ...
    };

    void OnKey(const SDL_KeyboardEvent& e);
    void OnPadButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down);
    void OnPadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value);
    void OnPadAdded(int deviceIndex);
    void OnPadRemoved(SDL_JoystickID pad);
    void OnFinger(const SDL_TouchFingerEvent& e);
    Vector2 MousePixels(int x, int y) const;

    // A key or gamepad control changed: update the named buttons it holds.
    void Refresh(const std::string& control);
    bool Held(const std::string& control) const;
    void UpdateAxes();

    InputBindings bindings_;
    float scaleX_ = 1, scaleY_ = 1;
    int pixelsWidth_ = 1, pixelsHeight_ = 1;
    std::set<std::string> keys_; // keys held
    std::set<int> mouseButtons_;
    std::map<std::string, bool, std::less<>> buttons_; // named buttons as last injected
    std::set<std::string> drivenAxes_;                 // axes the gamepad holds now
    std::map<SDL_JoystickID, Pad> pads_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_; // to small finger ids
    std::map<int, Vector2> fingerPositions_;
};

} // namespace engine
