#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

#include <vector>

namespace engine {

class Graphic;

// What the ray cast found under a pointer: the top-most graphic that takes ray casts.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition;
    int depth = -1;       // draw position in the whole UI (higher draws later, on top)
    int sortingOrder = 0; // of the graphic's canvas
    bool isValid() const { return static_cast<bool>(gameObject); }
};

// Every event a handler gets; Use() marks it as dealt with.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

private:
    bool used_ = false;
};

// One pointer (a finger, the mouse, or a pointer a test injects) as the event system tracks it.
// Positions are screen pixels, origin bottom-left.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left, Right, Middle };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta; // movement since the last event of this pointer
    Vector2 pressPosition;
    Vector2 scrollDelta;
    int clickCount = 0;
    double clickTime = -1; // unscaled time of the last press
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;    // the object the pointer is over (the ray cast hit)
    Ref<GameObject> pointerPress;    // the object that took the press
    Ref<GameObject> rawPointerPress; // the hit at the press, handler or not
    Ref<GameObject> pointerClick;    // the object that would take a click
    Ref<GameObject> pointerDrag;     // the object that takes drags
    Ref<GameObject> lastPress;
    std::vector<Ref<GameObject>> hovered; // pointerEnter and its ancestors that got enter events

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }
};

} // namespace engine
