#pragma once
#include "engine/core/Component.h"

#include <vector>

namespace engine {

class RectTransform;

// The root of a drawn UI tree. A root canvas (one with no canvas above it) covers the screen:
// its rect is the screen size divided by its scale factor, placed so that world space under
// it is screen pixels (origin bottom-left). Graphics draw and take ray casts only under an
// enabled canvas.
//
// Canvases draw in order of sortingOrder (higher on top; equal ones in tree order). A canvas
// inside another one draws as part of it unless it sets overrideSorting, which makes it a
// separately sorted layer.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void set_overrideSorting(bool on) { overrideSorting_ = on; }

    // Canvas units to pixels; a CanvasScaler sets it (1 without one).
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float f);

    // No enabled canvas above it.
    bool isRootCanvas() const;
    // Draws as its own layer: a root canvas, or a nested one that overrides the sorting.
    bool isSortedLayer() const { return isRootCanvas() || overrideSorting_; }
    Canvas* rootCanvas();
    // Place among the drawn layers in the last canvas update (0 draws first).
    int renderOrder() const { return renderOrder_; }
    RectTransform* rectTransform() const;

    // The canvas update: scalers, root rects, pre-layout rebuilds, layout (all horizontal steps,
    // then all vertical), post-layout rebuilds. The event system runs it before it picks and
    // the UI system before the draw list is made; code that reads layout results at once may
    // call it too.
    static void ForceUpdateCanvases();
    // The enabled layers in draw order, back to front.
    static std::vector<Canvas*> SortedLayers();

    void OnEnable() override;

private:
    friend void RegisterUITypes();
    void DriveRootRect();
    // The canvases FindObjectsOfType<Canvas> lists, in its order, from the list of every canvas
    // that exists (the UI asks for them several times a frame; a walk of the world is slow).
    // Kept until the object tree changes or a canvas is made or destroyed.
    static const std::vector<Canvas*>& Active();
    // Which of them are root canvases, on the same terms.
    static const std::vector<Canvas*>& ActiveRoots();

    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    int renderOrder_ = 0;
};

} // namespace engine
