#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Raises onClick when clicked (pressed and released on it without dragging away something
// else) while it is interactable. Code may also call onClick.Invoke() or Press().
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    // Clicks it from code: onClick runs when the button is active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& e) override;
};

} // namespace engine
