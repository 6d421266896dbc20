/*
 * Moves a content rect behind a view in answer to drags, the wheel and the passing of time.
 * UpdateBounds measures both rects in the view's space, CalculateOffset derives from them the
 * shift that closes a gap at an edge, and SetContentAnchoredPosition applies a move and measures
 * again. Drag and scroll handlers set positions directly, while LateUpdate handles spring-back,
 * inertia and the change event. The bounds are cached, so they must be refreshed before any
 * calculation that relies on them.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

// How far a drag past the edge moves the content: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Approaches viewSize but never reaches it. With a view of 100, an overshoot of 50 gives (1 -
    // 1 / 1.275) * 100, about 21.6.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}
} // namespace

RectTransform* ScrollRect::content() const { return content_.Get(); }
void ScrollRect::set_content(RectTransform* r) { content_ = Ref<RectTransform>(r); }
RectTransform* ScrollRect::viewport() const { return viewport_.Get(); }
void ScrollRect::set_viewport(RectTransform* r) { viewport_ = Ref<RectTransform>(r); }

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.Get()) return v;
    // Without a viewport the object's own rect serves; the result is null if its transform is not
    // a RectTransform.
    return dynamic_cast<RectTransform*>(&transform());
}

bool ScrollRect::LocalPoint(const Vector2& screen, Vector2& local) const {
    RectTransform* view = viewRect();
    return view && view->ScreenPointToLocal(screen, local);
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    RectTransform* content = content_.Get();
    if (!view) return;
    Rect vr = view->rect();
    viewBounds_ = {vr.min(), vr.max()};
    if (!content) {
        contentBounds_ = {};
        return;
    }
    // The content's corners in the viewport's space.
    Matrix4x4 toView = view->worldToLocalMatrix() * content->localToWorldMatrix();
    Vector2 lo(Mathf::Infinity, Mathf::Infinity), hi(-Mathf::Infinity, -Mathf::Infinity);
    for (const Vector3& c : content->GetLocalCorners()) {
        Vector3 p = toView.MultiplyPoint3x4(c);
        lo = Vector2::Min(lo, Vector2(p.x, p.y));
        hi = Vector2::Max(hi, Vector2(p.x, p.y));
    }
    // Content smaller than the view is treated as view-sized, placed by its pivot.
    Vector2 size = hi - lo;
    Vector2 centre = (lo + hi) * 0.5f;
    Vector2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = viewBounds_.size()[a] - size[a];
        if (excess > 0) {
            // Shifts the centre so the padding falls on the side away from the pivot. Content 60
            // high with pivot 1 in a view of 100 has excess 40, so the centre drops by 20 and the
            // top edge stays where it was.
            centre[a] -= excess * (pivot[a] - 0.5f);
            size[a] = viewBounds_.size()[a];
        }
    }
    contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Gives the correction to add after the content has moved by delta. With the view at 0 to 100 and
// content at -50 to 150, a delta of 70 puts the left edge at 20, so the offset is -20.
// UpdateBounds pads small content to the view's size, so a gap opens on one side at a time.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 lo = contentBounds_.min, hi = contentBounds_.max;
    if (horizontal_) {
        lo.x += delta.x;
        hi.x += delta.x;
        if (lo.x > viewBounds_.min.x) offset.x = viewBounds_.min.x - lo.x;
        else if (hi.x < viewBounds_.max.x) offset.x = viewBounds_.max.x - hi.x;
    }
    if (vertical_) {
        lo.y += delta.y;
        hi.y += delta.y;
        if (hi.y < viewBounds_.max.y) offset.y = viewBounds_.max.y - hi.y;
        else if (lo.y > viewBounds_.min.y) offset.y = viewBounds_.min.y - lo.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = content_.Get();
    if (!content) return;
    Vector2 now = content->anchoredPosition();
    // An axis that is switched off keeps its present value, whatever the caller worked out.
    if (!horizontal_) position.x = now.x;
    if (!vertical_) position.y = now.y;
    if (Same(position, now)) return;
    content->set_anchoredPosition(position);
    UpdateBounds();
}

Vector2 ScrollRect::normalizedPosition() const {
    // The content may have moved since the last measurement, so even this const getter refreshes
    // the cached bounds.
    const_cast<ScrollRect*>(this)->UpdateBounds();
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        // The length that does not fit in the view. View 0 to 100 and content -50 to 150 give
        // hidden 100 and position 0.5; 0 is the left or bottom end.
        float hidden = contentBounds_.size()[a] - viewBounds_.size()[a];
        // With nothing to scroll the division would be by about zero, so the answer is just one
        // end or the other.
        if (hidden <= 0.001f) out[a] = viewBounds_.min[a] > contentBounds_.min[a] + 0.001f ? 1.0f : 0.0f;
        else out[a] = (viewBounds_.min[a] - contentBounds_.min[a]) / hidden;
    }
    return out;
}

void ScrollRect::set_normalizedPosition(const Vector2& p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // The inverse of the getter: for value 1, view minimum 0 and hidden 100, the content must
    // start at -100. From -50 it moves by -50.
    float wantMin = viewBounds_.min[axis] - value * hidden;
    Vector2 pos = content->anchoredPosition();
    pos[axis] += wantMin - contentBounds_.min[axis];
    if (std::fabs(pos[axis] - content->anchoredPosition()[axis]) > 0.01f) {
        content->set_anchoredPosition(pos);
        // Stops leftover inertia from carrying the content away from the position just set.
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity_ = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    // From where the finger went down, so the content stays under it past the drag threshold.
    if (!LocalPoint(e.pressPosition, pointerStartLocal_)) return;
    // Both start values stay fixed for the whole drag, so OnDrag works from the total movement and
    // rounding does not build up.
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_) return;
    Vector2 local;
    if (!LocalPoint(e.position, local)) return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The bounds describe the content where it is now, so the wanted position is passed as a
    // difference from that.
    Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    // Adding the offset put the content back at the edge; this lets it out again by the damped
    // amount. An overshoot of 50 in a view of 100 ends about 21.6 past the edge.
    if (movementType_ == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewBounds_.size()[a]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1; // wheel up shows what is above
    if (vertical_ && !horizontal_) {
        // With one scroll direction, the stronger wheel axis drives it, so a sideways wheel also
        // scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may pass the edge here; LateUpdate pulls it back.
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    // Guards the division by dt below. The previous values are left alone, so a change made now is
    // reported on a later frame.
    if (dt <= 0) return;
    // A zero delta measures how far the content is past an edge already.
    Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && (!Same(offset, Vector2::zero) || !Same(velocity_, Vector2::zero))) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType_ == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                position[a] = Mathf::SmoothDamp(content->anchoredPosition()[a],
                                                content->anchoredPosition()[a] + offset[a], speed, elasticity_, dt);
                // Small speeds are cut to zero, so the motion ends instead of creeping on.
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia_) {
                // Raising the rate to dt makes the decay independent of frame length: at rate
                // 0.25, two frames of 0.5 s each halve the speed, the same as one frame of 1 s.
                velocity_[a] *= std::pow(decelerationRate_, dt);
                if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            // Coasting may have run past the edge in this step, so the new position is corrected
            // before it is applied.
            offset = CalculateOffset(position - content->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_) {
        // Tracks the speed of the drag so that the content coasts on after release. The blend
        // smooths jitter: a frame of 0.02 s takes in 20 percent of the new speed.
        Vector2 newVelocity = (content->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
    }
    // Bounds are compared as well, so resizing the view or the content also raises the event.
    bool moved = !Same(content->anchoredPosition(), prevPosition_) || !Same(viewBounds_.min, prevViewBounds_.min) ||
                 !Same(viewBounds_.max, prevViewBounds_.max) || !Same(contentBounds_.min, prevContentBounds_.min) ||
                 !Same(contentBounds_.max, prevContentBounds_.max);
    // Saved before the event goes out, so a listener that moves the content causes another event
    // next frame.
    prevPosition_ = content->anchoredPosition();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    if (moved) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEnable() {
    // Takes the current state as the baseline, so enabling does not by itself count as movement in
    // the next LateUpdate.
    if (RectTransform* content = content_.Get()) prevPosition_ = content->anchoredPosition();
    UpdateBounds();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::zero;
}

void ScrollRect::Rebuild(CanvasUpdate phase) {
    // Sizes may have changed during layout, so the bounds are measured after it.
    if (phase == CanvasUpdate::PostLayout) UpdateBounds();
}

} // namespace engine
