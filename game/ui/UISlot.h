#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace DevAroridi {

// Base of selectable list slots with a button that puts the slot to use (the garage's car
// slots, the tuning screen's items). The slot selected last and the slot in use are shared by
// every slot list, so selecting in one list deselects the last selection of any list.
class UISlot : public engine::Component {
public:
    static engine::Ref<UISlot> LastSelectGarageCarSlot;
    static engine::Ref<UISlot> currentUsedSlot;

    engine::Ref<engine::GameObject> usedMark;
    engine::Color unSelectColor = engine::Color::white;
    engine::Color selectColor{0.58f, 0.7f, 0.58f, 1.0f};
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::GameObject> lockedImage;
    engine::Ref<engine::GameObject> useButton;

    // Finds the children "usedMark", "Text", "locked" and "UseButton", binds the buttons and
    // shows the marks of a used or locked slot.
    void InitSlot();
    // Selects this slot (deselecting the last selected one); "UseButton" shows only on a slot
    // neither used nor locked.
    virtual void OnClick();
    virtual bool IsUsed() { return true; }
    // Makes this slot the one in use.
    virtual void OnUseThisSlot();
    virtual bool IsLocked() { return false; }
    void DeSelect();
    // Forgets both shared slots; called before a slot list is rebuilt.
    static void ClearState();
};

} // namespace DevAroridi
