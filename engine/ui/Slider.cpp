/*
 * Holds a number within a range and shows it through the anchors of the fill and handle rects.
 * Value changes go through Set, which clamps, stores, refreshes the visuals and then notifies if
 * asked. Pointer input is turned into a fraction of an area along the slider's axis and enters by
 * set_normalizedValue. OnEnable and Rebuild write the clamped value back directly, so they raise
 * no event.
 */
#include "engine/ui/Slider.h"

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

float Slider::ClampValue(float v) const {
    // The limits are sorted, so a minValue above maxValue still gives a usable range. With limits
    // 0 and 10 and whole numbers on, 12.3 becomes 10 and 3.5 becomes 4.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

// Fields loaded from a file bypass the setters: the value is read clamped.
float Slider::value() const { return ClampValue(value_); }

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    float old = value();
    value_ = v;
    UpdateVisuals();
    // The event comes last, so a listener that reads the slider finds the new value and anchors in
    // place.
    if (notify && v != old) onValueChanged.Invoke(v);
}

void Slider::set_minValue(float v) {
    minValue_ = v;
    Set(value_, true);
}

void Slider::set_maxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}

void Slider::set_wholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

void Slider::set_direction(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal limits leave no span to take a fraction of, so the answer is fixed at 0.
    if (minValue_ == maxValue_) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::set_normalizedValue(float n) { set_value(Mathf::Lerp(minValue_, maxValue_, n)); }

RectTransform* Slider::fillRect() const { return fillRect_.Get(); }
void Slider::set_fillRect(RectTransform* r) {
    fillRect_ = Ref<RectTransform>(r);
    UpdateVisuals();
}
RectTransform* Slider::handleRect() const { return handleRect_.Get(); }
void Slider::set_handleRect(RectTransform* r) {
    handleRect_ = Ref<RectTransform>(r);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    // Only the anchor component along the slider's axis is written. At 0.25 an unreversed fill
    // spans 0 to 0.25 with the handle at 0.25; a reversed one spans 0.75 to 1 with the handle at
    // 0.75.
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 amin = fill->anchorMin(), amax = fill->anchorMax();
        if (reversed()) {
            amin[a] = 1 - n;
            amax[a] = 1;
        } else {
            amin[a] = 0;
            amax[a] = n;
        }
        fill->set_anchorMin(amin);
        fill->set_anchorMax(amax);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 amin = handle->anchorMin(), amax = handle->anchorMax();
        amin[a] = amax[a] = reversed() ? 1 - n : n;
        handle->set_anchorMin(amin);
        handle->set_anchorMax(amax);
    }
}

void Slider::UpdateDrag(const Vector2& screenPoint) {
    // The area the value spans: the handle's or the fill's parent, else the slider.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect_.Get()) area = h->parentRectTransform();
    if (!area)
        if (RectTransform* f = fillRect_.Get()) area = f->parentRectTransform();
    if (!area) area = dynamic_cast<RectTransform*>(&transform());
    if (!area) return;
    Vector2 local;
    if (!area->ScreenPointToLocal(screenPoint, local)) return;
    Rect r = area->rect();
    int a = axis();
    float size = r.size()[a];
    // An area with no extent along the axis would make the division below meaningless, so the
    // value stays as it is.
    if (size <= 0) return;
    // For an area from -100 with size 200, a local point of 50 gives 0.75, or 0.25 when reversed.
    // Points beyond the area clamp to its ends.
    float n = Mathf::Clamp01((local[a] - r.min()[a]) / size);
    set_normalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = value();
    UpdateVisuals();
}

void Slider::Rebuild(CanvasUpdate phase) {
    Selectable::Rebuild(phase);
    if (phase == CanvasUpdate::PreLayout) {
        value_ = value();
        UpdateVisuals();
    }
}

} // namespace engine
