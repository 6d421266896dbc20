#pragma once

namespace engine {

// A component that reports sizes to the layout: a text's preferred width, a layout group's
// total of its children, a LayoutElement's overrides. Negative values mean "no opinion".
// Of several on one object, the highest layoutPriority with an opinion wins (ties: the larger).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// A component that sets rect sizes and places: layout groups place their children, a content
// size fitter sizes its own object. The canvas update calls all horizontal steps (top down),
// then all vertical ones, because heights (wrapped text) can depend on widths.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers that size their own object run before those that place the children.
    virtual bool controlsOwnSize() const { return false; }
};

// An object whose layout element says ignoreLayout is left out of its parent's layout group.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

enum class CanvasUpdate { PreLayout, PostLayout };

// A component that brings itself up to date in each canvas update: before the layout (a slider
// places its fill from its value) and after it (a scroll view clamps to its new content).
class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate phase) = 0;
};

} // namespace engine
