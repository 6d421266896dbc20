/*
 * Keeps the pointer and selection state of a widget as three flags, works out one display state
 * from them on demand, and multiplies the matching colour into the target graphic. The state
 * itself is not stored: the event handlers change a flag and then call UpdateTint, which derives
 * it afresh. Interaction also depends on canvas groups, which can change without an event arriving
 * here, so Rebuild tints again before layout.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::set_interactable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) {
        // The selection is cleared only when this object holds it, so turning off one widget
        // leaves another's selection alone.
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    UpdateTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = targetGraphic_.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::set_targetGraphic(Graphic* g) {
    // The old graphic goes back to white before the reference moves on, because UpdateTint will no
    // longer reach it.
    if (Graphic* old = targetGraphic()) old->set_transitionTint(Color::white);
    targetGraphic_ = Ref<Graphic>(g);
    UpdateTint();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the priority: a selected widget under the pointer is Selected, not
    // Highlighted, and one held down while not interactable is Disabled.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (transition_ != Transition::ColorTint) {
        g->set_transitionTint(Color::white);
        return;
    }
    Color c;
    switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors_.normalColor; break;
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Selected: c = colors_.selectedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
    }
    g->set_transitionTint(c * colors_.colorMultiplier);
}

void Selectable::Awake() { UpdateTint(); }

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
    // The flags are cleared so that a press or hover from before does not show when the widget is
    // enabled again.
    isPointerInside_ = false;
    isPointerDown_ = false;
    hasSelection_ = false;
    if (Graphic* g = targetGraphic()) g->set_transitionTint(Color::white);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) Select();
    // The press is recorded even when the widget is not interactable, so if interaction returns in
    // mid-press the state becomes Pressed.
    isPointerDown_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    isPointerDown_ = false;
    UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    UpdateTint();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    UpdateTint();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    UpdateTint();
}

void Selectable::Rebuild(CanvasUpdate phase) {
    // Canvas groups may have changed interaction since the last event.
    if (phase == CanvasUpdate::PreLayout) UpdateTint();
}

} // namespace engine
