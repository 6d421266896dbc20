#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Graphic;

// The tints of a selectable's target graphic in each state (multiplied into what it draws,
// leaving the graphic's own colour alone).
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f; // kept for files; tints change at once
};

// Base of the widgets the player works: it follows the pointer (over it, pressed), the
// selection, and whether it can be used, and tints its target graphic to match. A selectable
// is interactable when its own flag is on and no canvas group above it turns interaction off.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ICanvasElement {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void set_interactable(bool on);
    // Its own flag and the canvas groups above it.
    virtual bool IsInteractable() const;

    Transition transition() const { return transition_; }
    void set_transition(Transition t) { transition_ = t; }
    const ColorBlock& colors() const { return colors_; }
    void set_colors(const ColorBlock& c) { colors_ = c; }
    // The graphic that shows the state; the graphic on the same object when not set.
    Graphic* targetGraphic() const;
    void set_targetGraphic(Graphic* g);

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return isPointerInside_; }
    bool isPointerDown() const { return isPointerDown_; }

    void Select();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void Rebuild(CanvasUpdate phase) override;

protected:
    friend void RegisterUITypes();
    void UpdateTint();

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;
};

} // namespace engine
