#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/AxisDefinition.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Everything the game can read about input in one frame, plus the events injected
// since the last frame. Injection never changes what is read; BeginFrame does.
// That keeps every read within a frame consistent and lets edges last exactly one frame.
//
// Short taps: each key, button, mouse button and finger applies at most one
// up/down change per frame. Later changes wait in its queue for the next BeginFrame,
// so a press and release between two frames reads as Down (and held) in one frame
// and Up in the next.
class InputState {
public:
    InputState();

    // Turns the queued events into this frame's state and advances the axes by the frame time.
    void BeginFrame(float unscaledDeltaTime);
    // Back to the freshly made state: nothing held, no touches, default axes only.
    void Reset();

    // --- Injection (backends and tests); visible from the next BeginFrame ---
    void InjectKey(std::string_view name, bool down);
    void InjectButton(std::string_view name, bool down);
    void InjectMouseButton(int button, bool down);
    void InjectMousePosition(Vector2 position); // pixels, origin bottom-left
    void InjectScroll(Vector2 delta);           // adds up until the next frame
    // down at a new id begins a touch, at a known id moves it; up ends it.
    void InjectTouch(int fingerId, Vector2 position, bool down);
    void SetAcceleration(Vector3 acceleration);
    // Overrides the key-derived raw value of the axis (clamped to [-1, 1]) until cleared.
    // An unknown name gets an axis without keys, so scripted input can add its own axes.
    void SetAxisRaw(std::string_view name, float value);
    void ClearAxisRaw(std::string_view name);

    // Adds or replaces an axis; a replaced axis starts again from 0.
    void DefineAxis(std::string_view name, AxisDefinition definition);

    // --- Reads; unknown names read as not held / 0 ---
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;

    Vector3 mousePosition() const { return Vector3{mousePosition_.x, mousePosition_.y, 0.0f}; }
    // A mouse has reported itself (a position, a button or a scroll) since the last Reset;
    // without one (a headless run, a touch screen) there is no mouse pointer.
    bool mousePresent() const { return mousePresent_; }
    Vector2 mouseScrollDelta() const { return scrollDelta_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const; // throws std::out_of_range
    const std::vector<Touch>& touches() const { return touches_; }
    // When off, a finger that lands while another touch is on the screen is ignored.
    bool multiTouchEnabled() const { return multiTouchEnabled_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouchEnabled_ = enabled; }

    Vector3 acceleration() const { return acceleration_; }

private:
    // A key, button or mouse button: its state this frame and its changes still to apply.
    struct Switch {
        bool held = false;
        bool down = false; // went down this frame
        bool up = false;   // went up this frame
        std::deque<bool> pending;
    };
    struct Axis {
        AxisDefinition definition{};
        float value = 0.0f;
        float raw = 0.0f;
        std::optional<float> injected{}; // SetAxisRaw; becomes `raw` at the next BeginFrame
    };
    struct TouchEvent {
        int fingerId;
        Vector2 position;
        bool down;
    };
    // Where and when a touch began, to tell a tap from a drag or a hold.
    struct TouchStart {
        float time;
        Vector2 position;
    };
    struct Tap {
        float time;
        Vector2 position;
        int count;
    };

    template <class Key>
    using Switches = std::map<Key, Switch, std::less<>>;

    static void Queue(Switch& s, bool down);
    static void Apply(Switch& s);

    bool KeyOrButtonHeld(const std::string& name) const;
    float KeyRaw(const AxisDefinition& definition) const;
    void UpdateAxis(Axis& axis, float deltaTime);
    void UpdateTouches(float deltaTime);
    Touch* FindTouch(int fingerId);
    void BeginTouch(const TouchEvent& event);
    void EndTouch(Touch& touch, Vector2 position);
    void DefineDefaultAxes();

    Switches<std::string> keys_;
    Switches<std::string> buttons_;
    Switches<int> mouseButtons_;
    std::map<std::string, Axis, std::less<>> axes_;

    Vector2 mousePosition_ = Vector2::zero;
    Vector2 pendingMousePosition_ = Vector2::zero;
    bool mousePresent_ = false;
    bool pendingMousePresent_ = false;
    Vector2 scrollDelta_ = Vector2::zero;
    Vector2 pendingScroll_ = Vector2::zero;
    Vector3 acceleration_ = Vector3::zero;
    Vector3 pendingAcceleration_ = Vector3::zero;

    std::vector<Touch> touches_;
    std::vector<TouchEvent> pendingTouches_;
    std::map<int, TouchStart> touchStarts_; // by finger id
    std::optional<Tap> lastTap_;
    bool multiTouchEnabled_ = true;
    float time_ = 0.0f; // sum of frame times, for telling taps apart
};

} // namespace engine
