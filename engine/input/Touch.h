#pragma once
#include "engine/math/Vector2.h"

namespace engine {

// Where a finger is in its life. A touch lives Began -> (Moved | Stationary)* -> Ended,
// and is gone in the frame after it ended. Canceled means the system took the touch away;
// nothing reports it yet, and such a touch goes the same way as an ended one.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as seen in the current frame. Positions are pixels with the
// origin bottom-left, like the mouse.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame; zero in the frame it began
    float deltaTime = 0.0f; // time over which deltaPosition was gathered: the frame time, 0 when it began
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1; // 2 for the second quick tap at the same place, and so on
};

} // namespace engine
