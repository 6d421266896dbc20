#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips everything below its object to the object's rect, without needing a graphic (the
// usual viewport of a scroll view).
class RectMask2D : public Component {};

} // namespace engine
