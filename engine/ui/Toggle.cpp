/*
 * Holds an on/off value, mirrors it in the graphic's alpha and keeps it in agreement with the
 * group. Clicks and both setters end in Set, which consults the group only while both are active
 * and enabled. Enabling registers the toggle and disabling removes it, so a disabled toggle isn't
 * switched by the others.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::set_group(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = Ref<ToggleGroup>(g);
    // A disabled toggle only remembers the group here; OnEnable registers it later.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

Graphic* Toggle::graphic() const { return graphic_.Get(); }

void Toggle::set_graphic(Graphic* g) {
    graphic_ = Ref<Graphic>(g);
    UpdateGraphic();
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Stored before the group is asked: AnyTogglesOn must see the new value, and the toggles that
    // NotifyToggleOn switches off pass their own last-one check because this one already counts as
    // on.
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (!isOn_ && !g->allowSwitchOff() && !g->AnyTogglesOn()) {
            isOn_ = true; // the last one on stays on: nothing changed
            return;
        }
        // The others switch off, and raise their events, before this toggle raises its own.
        if (isOn_) g->NotifyToggleOn(this, notify);
    }
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic_.Get()) {
        Color c = g->rendererColor();
        c.a = isOn_ ? 1.0f : 0.0f;
        g->SetRendererColor(c);
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::Rebuild(CanvasUpdate phase) {
    Selectable::Rebuild(phase);
    if (phase == CanvasUpdate::PreLayout) UpdateGraphic();
}

} // namespace engine
