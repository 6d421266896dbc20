#pragma once
#include "engine/ui/PointerEventData.h"

#include <vector>

namespace engine {

class GameObject;

// Finds the graphics under a screen point: those that are ray cast targets, not under a canvas
// group that blocks ray casts off, inside every mask above them, and whose rect holds the
// point. Results come top-most first (the later drawn, the higher).
class GraphicRaycaster {
public:
    static std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint);
    // The object of the top-most hit, or nullptr.
    static GameObject* PickTop(const Vector2& screenPoint);
};

} // namespace engine
