#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>

namespace engine {

// The transform of a UI object: a rectangle placed in its parent's rectangle.
//
// anchorMin and anchorMax are fractions of the parent's rect; equal anchors pin the object to
// one point of the parent, different ones stretch it with the parent. The pivot (a fraction of
// the object's own rect) is the point the anchored position places, relative to the anchor
// point; sizeDelta is the size beyond what the anchors span. Without a RectTransform parent the
// parent's rect is empty, at the parent's origin.
//
// The anchored position is what the object keeps: when the parent's rect changes, the local
// position follows. Writing the local (or world) position through Transform sets the anchored
// position that gives it, so code that moves UI objects either way agrees. Local positions are
// kept up to date on every change (the subtree below a changed rect is placed again at once).
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(const Vector2& v);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(const Vector2& v);
    Vector2 pivot() const { return pivot_; }
    void set_pivot(const Vector2& v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(const Vector2& v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(const Vector2& v);
    // The lower-left and upper-right corners relative to the anchor corners.
    Vector2 offsetMin() const;
    void set_offsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void set_offsetMax(const Vector2& v);

    // The rectangle in the object's own space (the pivot at the origin), computed in the
    // parent's rect.
    Rect rect() const;
    // The rect it would have in a parent rect of `parentRect` (rect() is this in parentRect()),
    // for walks down a tree that know the parent's rect already.
    Rect RectIn(const Rect& parentRect) const;
    // The parent's rect (empty when the parent is not a RectTransform).
    Rect parentRect() const;
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // The world-space bounding box of the corners; under a canvas, world space is screen pixels.
    Rect WorldRect() const;

    // Sets the size along one axis, keeping the anchors (sizeDelta takes up the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Pins the object to one edge of the parent, `inset` from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The screen point (pixels) in this rect's local space, found where the view ray through it
    // meets the rect's plane. False when the plane is edge-on to the view.
    bool ScreenPointToLocal(const Vector2& screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(const Vector2& screenPoint) const;

    // The nearest RectTransform parent, or nullptr.
    RectTransform* parentRectTransform() const;

protected:
    void OnLocalPositionSet() override;
    void OnParentSet() override;

private:
    // The anchor point the pivot is placed from, in the parent's local space.
    Vector2 AnchorReference() const;
    // Local position from the anchored position, here and for every rect below.
    void PlaceSubtree();
    void PlaceSelf();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    bool placing_ = false;
};

} // namespace engine
