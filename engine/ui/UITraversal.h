#pragma once
#include "engine/math/Rect.h"
#include "engine/ui/UIDrawList.h"

#include <vector>

namespace engine {

class Graphic;

// One graphic as the walk over the canvases found it, with what its ancestors impose.
struct UIGraphicEntry {
    Graphic* graphic = nullptr;
    UIDrawContext context;      // group alpha, clip rect, layer
    bool blocksRaycasts = true; // no canvas group above turns ray casts off
    bool maskHidden = false;    // gives its object's mask the shape only (showMaskGraphic off)
    Rect rect;                  // its RectTransform's rect, as the walk found it
    int sortingOrder = 0;
};

// Walks the canvas layers in draw order and each layer's tree depth first (a parent draws
// before its children, later siblings over earlier ones), skipping inactive objects, disabled
// graphics and canvases, and the subtrees of nested canvases that sort as their own layer.
// Masks and 2D rect masks clip what is below them to their rect. Drawing and ray casts share
// this walk, so what is picked is what is seen on top.
class UITraversal {
public:
    // Back to front.
    static std::vector<UIGraphicEntry> Collect();
    // The same into `out` (emptied first), keeping its storage.
    static void Collect(std::vector<UIGraphicEntry>& out);
};

} // namespace engine
