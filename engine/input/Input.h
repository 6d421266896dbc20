#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/AxisDefinition.h"
#include "engine/input/InputState.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The game's view of input: a static facade over one InputState.
// The frame loop calls BeginFrame once per frame before anything reads input; backends
// and tests inject events in between. Injected events show from the next BeginFrame,
// and each key, button or finger changes at most once per frame, so short taps are kept
// (see InputState).
class Input {
public:
    Input() = delete;

    static void BeginFrame(float unscaledDeltaTime) { State().BeginFrame(unscaledDeltaTime); }
    static void Reset() { State().Reset(); }

    // Keys by name: "escape", "space", "left", "right", "up", "down", "a".."z", ...
    static bool GetKey(std::string_view name) { return State().GetKey(name); }
    static bool GetKeyDown(std::string_view name) { return State().GetKeyDown(name); }
    static bool GetKeyUp(std::string_view name) { return State().GetKeyUp(name); }
    // Named buttons: "Fire1", "Submit", ...
    static bool GetButton(std::string_view name) { return State().GetButton(name); }
    static bool GetButtonDown(std::string_view name) { return State().GetButtonDown(name); }
    static bool GetButtonUp(std::string_view name) { return State().GetButtonUp(name); }

    // Smoothed value in [-1, 1], and the unsmoothed one.
    static float GetAxis(std::string_view name) { return State().GetAxis(name); }
    static float GetAxisRaw(std::string_view name) { return State().GetAxisRaw(name); }
    static void DefineAxis(std::string_view name, AxisDefinition definition) {
        State().DefineAxis(name, std::move(definition));
    }

    // Pixels, origin bottom-left, z = 0.
    static Vector3 mousePosition() { return State().mousePosition(); }
    static bool mousePresent() { return State().mousePresent(); }
    static bool GetMouseButton(int button) { return State().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
    static Vector2 mouseScrollDelta() { return State().mouseScrollDelta(); }

    static int touchCount() { return State().touchCount(); }
    static const Touch& GetTouch(int index) { return State().GetTouch(index); }
    static const std::vector<Touch>& touches() { return State().touches(); }
    static bool multiTouchEnabled() { return State().multiTouchEnabled(); }
    static void SetMultiTouchEnabled(bool enabled) { State().SetMultiTouchEnabled(enabled); }

    // In g, device space: (0, 0, -1) lying flat face up, (0, -1, 0) upright in portrait.
    static Vector3 acceleration() { return State().acceleration(); }

    // --- Injection, for backends and tests ---
    static void InjectKey(std::string_view name, bool down) { State().InjectKey(name, down); }
    static void InjectButton(std::string_view name, bool down) { State().InjectButton(name, down); }
    static void InjectMouseButton(int button, bool down) { State().InjectMouseButton(button, down); }
    // The backend flips window coordinates so that y grows upward.
    static void InjectMousePosition(Vector2 position) { State().InjectMousePosition(position); }
    static void InjectScroll(Vector2 delta) { State().InjectScroll(delta); }
    static void InjectTouch(int fingerId, Vector2 position, bool down) {
        State().InjectTouch(fingerId, position, down);
    }
    static void SetAcceleration(Vector3 acceleration) { State().SetAcceleration(acceleration); }
    static void SetAxisRaw(std::string_view name, float value) { State().SetAxisRaw(name, value); }
    static void ClearAxisRaw(std::string_view name) { State().ClearAxisRaw(name); }

private:
    static InputState& State();
};

} // namespace engine
