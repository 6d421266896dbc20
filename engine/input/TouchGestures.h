#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

#include <functional>
#include <map>

namespace engine {

class GameObject;

// One finger's part in a gesture, as the handlers get it. Positions and deltas are pixels,
// origin bottom-left.
struct Gesture {
    int fingerIndex = 0;
    int touchCount = 0; // fingers on the screen
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 startPosition;  // where the finger went down
    Vector2 deltaPosition;  // movement since the last event of this finger
    float deltaTime = 0;    // seconds since the last event of this finger
    float actionTime = 0;   // seconds since the finger went down
    Vector2 swipeVector;    // position - startPosition
    float deltaPinch = 0;   // pinch: change of the distance between the two fingers
    bool isOverGui = false; // a UI element is under the finger
    Ref<GameObject> pickedUIElement;

    float swipeLength() const { return swipeVector.magnitude(); }
};

// The touch-gesture library: the events that screens subscribe to. Subscribe with the
// subscribing component as the owner (Subscribe(this, handler)) so a subscription ends with
// its subscriber; Unsubscribe ends it early. The events fire from the TouchGestureRecognizer.
//   touch start / touch down (every frame while held) / touch up: each finger;
//   swipe start / swipe (each frame the finger moves) / swipe end: one finger moving more than
//     the swipe threshold; a second finger ends the swipe;
//   pinch: two fingers, with the change of their distance;
//   over UI element: every frame a finger is over a UI element (its first event is the
//     frame the finger went down: phase Began);
//   UI element touch up: a finger lifted over a UI element;
//   simple tap: a short touch that did not swipe.
class TouchGestures {
public:
    inline static Event<const Gesture&> onTouchStart;
    inline static Event<const Gesture&> onTouchDown;
    inline static Event<const Gesture&> onTouchUp;
    inline static Event<const Gesture&> onSwipeStart;
    inline static Event<const Gesture&> onSwipe;
    inline static Event<const Gesture&> onSwipeEnd;
    inline static Event<const Gesture&> onPinch;
    inline static Event<const Gesture&> onOverUIElement;
    inline static Event<const Gesture&> onUIElementTouchUp;
    inline static Event<const Gesture&> onSimpleTap;

    // Finds the UI element under a screen point (the UI module installs its ray cast). Without
    // one no touch is over the UI.
    using Picker = std::function<GameObject*(const Vector2& screenPoint)>;
    static void SetPicker(Picker picker);
    static GameObject* Pick(const Vector2& screenPoint);
};

// The component that recognises gestures: each frame (Update) it reads the fingers from
// engine::Input, or, with no finger down, mouse button 0 as finger 0, and raises the
// TouchGestures events. The game attaches one, to a persistent object.
class TouchGestureRecognizer : public Component {
public:
    // Pixels a finger must move from where it went down before it swipes.
    float swipeThreshold() const { return swipeThreshold_; }
    void set_swipeThreshold(float px) { swipeThreshold_ = px; }
    // Longest touch (seconds) that still counts as a tap.
    float tapTime() const { return tapTime_; }
    void set_tapTime(float s) { tapTime_ = s; }

    void Update() override;
    void OnDisable() override;

private:
    friend void RegisterUITypes();
    struct Finger {
        Vector2 start;
        Vector2 last;
        double startTime = 0;
        double lastTime = 0;
        bool swiping = false;
    };
    struct Contact {
        int id;
        Vector2 position;
        TouchPhase phase;
    };
    std::vector<Contact> ReadContacts();
    Gesture Make(const Contact& c, const Finger& f, int touchCount, double now) const;

    float swipeThreshold_ = 8;
    float tapTime_ = 0.3f;
    std::map<int, Finger> fingers_;
    float lastPinchDistance_ = -1;
    bool mouseDown_ = false;
};

} // namespace engine
