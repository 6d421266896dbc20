/*
 * Computes UI rectangles from anchors, pivot and sizeDelta, and keeps each local position in step
 * with the anchored position. Rects are not stored: rect() climbs the parent chain on each call.
 * Setters that can change the rect place the whole subtree again, while a plain move places only
 * this object. The placing_ flag separates positions written here from those written through
 * Transform, which flow back into the anchored position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace engine {

void RectTransform::set_anchorMin(const Vector2& v) {
    if (v.x == anchorMin_.x && v.y == anchorMin_.y) return;
    anchorMin_ = v;
    PlaceSubtree();
}

void RectTransform::set_anchorMax(const Vector2& v) {
    if (v.x == anchorMax_.x && v.y == anchorMax_.y) return;
    anchorMax_ = v;
    PlaceSubtree();
}

void RectTransform::set_pivot(const Vector2& v) {
    if (v.x == pivot_.x && v.y == pivot_.y) return;
    pivot_ = v;
    PlaceSubtree();
}

void RectTransform::set_anchoredPosition(const Vector2& v) {
    // A move changes neither size nor pivot, so the children's anchor points in this rect's space
    // stay put and no subtree walk is needed.
    anchoredPosition_ = v;
    PlaceSelf();
}

void RectTransform::set_sizeDelta(const Vector2& v) {
    if (v.x == sizeDelta_.x && v.y == sizeDelta_.y) return;
    sizeDelta_ = v;
    PlaceSubtree();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

void RectTransform::set_offsetMin(const Vector2& v) {
    // Moves the lower-left corner and leaves the upper-right one. With pivot 0.5, sizeDelta 100
    // and position 0, offsetMin is -50; setting -30 gives offset 20, sizeDelta 80 and position 10,
    // so offsetMax is still 50.
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
    PlaceSubtree();
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::set_offsetMax(const Vector2& v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    PlaceSubtree();
}

RectTransform* RectTransform::parentRectTransform() const {
    // Most parents are exactly a RectTransform; the type check spares rect(), which climbs
    // the whole chain, a dynamic_cast per level.
    Transform* p = parent();
    if (p && typeid(*p) == typeid(RectTransform)) return static_cast<RectTransform*>(p);
    return dynamic_cast<RectTransform*>(p);
}

Rect RectTransform::parentRect() const {
    const RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect();
}

Rect RectTransform::rect() const { return RectIn(parentRect()); }

Rect RectTransform::RectIn(const Rect& parentRect) const {
    Vector2 ps = parentRect.size();
    // Anchors 0 to 1 in a parent 400 wide with sizeDelta -20 give a width of 380; with pivot 0.5
    // the rect then starts at x = -190.
    Vector2 size(ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y);
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    // The pivot picks the point between the two anchors. In a parent spanning -200 to 200, anchors
    // 0 and 0.5 with pivot 0.5 give the fraction 0.25, so x is -100.
    return {pr.x + pr.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
            pr.y + pr.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> c = GetLocalCorners();
    Matrix4x4 m = localToWorldMatrix();
    for (Vector3& v : c) v = m.MultiplyPoint3x4(v);
    return c;
}

Rect RectTransform::WorldRect() const {
    std::array<Vector3, 4> c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // A rotated or mirrored rect can have its extremes at other corners, so all four are compared.
    for (const Vector3& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 sd = sizeDelta_;
    // Solves the size formula of RectIn for sizeDelta: size 300 in a parent 400 wide with anchors
    // 0 to 1 needs -100.
    sd[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    set_sizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
    amin[axis] = anchor;
    amax[axis] = anchor;
    sd[axis] = size;
    // With both anchors on the edge, the position is the pivot's distance from it. Edge Right,
    // inset 10, size 50 and pivot 0.5 give -10 - 25 = -35.
    ap[axis] = fromEnd ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    // The fields are written directly so that the subtree is placed once, not after each setter.
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
    anchoredPosition_ = ap;
    PlaceSubtree();
}

bool RectTransform::ScreenPointToLocal(const Vector2& screenPoint, Vector2& local) const {
    Matrix4x4 m = localToWorldMatrix();
    Vector3 origin = m.MultiplyPoint3x4(Vector3::zero);
    Vector3 normal = m.MultiplyVector(Vector3::forward);
    // A plane nearly parallel to the view ray would make the division by normal.z below blow up.
    if (std::fabs(normal.z) < 1e-6f) return false;
    // The view looks along +z through the screen point.
    Vector3 start(screenPoint.x, screenPoint.y, 0);
    float t = Vector3::Dot(origin - start, normal) / normal.z;
    Vector3 hit = start + Vector3(0, 0, t);
    Vector3 p = m.inverse().MultiplyPoint3x4(hit);
    local = Vector2(p.x, p.y);
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    Vector2 local;
    if (!ScreenPointToLocal(screenPoint, local)) return false;
    Rect r = rect();
    // Both edges inside: a click on the border of a button still counts.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::OnLocalPositionSet() {
    // While PlaceSelf writes the position, the anchored position is the source and must not be
    // derived back from it.
    if (placing_) return;
    Vector3 p = localPosition();
    anchoredPosition_ = Vector2(p.x, p.y) - AnchorReference();
}

// The anchored position survives a change of parent; the local position is worked out again in the
// new parent's rect.
void RectTransform::OnParentSet() { PlaceSubtree(); }

void RectTransform::PlaceSelf() {
    Vector2 ref = AnchorReference();
    Vector3 p = localPosition();
    Vector3 want(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, p.z);
    if (want.x == p.x && want.y == p.y) return;
    placing_ = true;
    set_localPosition(want);
    placing_ = false;
}

void RectTransform::PlaceSubtree() {
    PlaceSelf();
    // Children's anchor points moved with this rect; theirs in turn only if their size changed,
    // which depends on this rect's size: walk the whole subtree of rects.
    std::vector<RectTransform*> stack;
    // Rects below a plain Transform are not visited: their parent rect is empty, so they do not
    // depend on this one.
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) stack.push_back(rt);
    while (!stack.empty()) {
        RectTransform* rt = stack.back();
        stack.pop_back();
        rt->PlaceSelf();
        for (Transform* child : rt->children())
            if (auto* c = dynamic_cast<RectTransform*>(child)) stack.push_back(c);
    }
}

} // namespace engine
