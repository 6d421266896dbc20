/*
 * Sets up a list slot from its child objects and moves two shared references between slots: the
 * one selected last and the one in use. A click deselects the previous slot, tints this one and
 * may reveal its use button, which in turn moves the used mark here. InitSlot must run first,
 * since it fills the references and binds both buttons.
 */
#include "game/ui/UISlot.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/SoundPlayer.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

engine::Ref<UISlot> UISlot::LastSelectGarageCarSlot;
engine::Ref<UISlot> UISlot::currentUsedSlot;

void UISlot::InitSlot() {
    usedMark = &UIManager::RequireUI("usedMark", &gameObject());
    usedMark->SetActive(false);
    text = &UIManager::RequireUI<engine::Text>("Text", &gameObject());
    lockedImage = &UIManager::RequireUI("locked", &gameObject());
    lockedImage->SetActive(false);
    engine::Button& use = UIManager::RequireUI<engine::Button>("UseButton", &gameObject());
    useButton = &use.gameObject();
    use.onClick.AddListener(this, [this] { OnUseThisSlot(); });
    useButton->SetActive(false);

    image = GetComponent<engine::Image>();
    if (image) {
        unSelectColor = image->color();
        // The tint takes over the image's own alpha, so selecting changes the colour but not the
        // transparency.
        selectColor = engine::Color(0.58f, 0.7f, 0.58f, unSelectColor.a);
    }
    if (auto* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener(this, [this] { OnClick(); });
        button->onClick.AddListener(this, [] { SoundPlayer::PlayClickButtonSoundSmall(); });
    }
    if (IsUsed()) {
        usedMark->SetActive(true);
        currentUsedSlot = this;
    }
    if (IsLocked()) lockedImage->SetActive(true);
}

void UISlot::OnClick() {
    // A second click on the same slot skips DeSelect and just applies the selected look again.
    if (LastSelectGarageCarSlot && LastSelectGarageCarSlot.Get() != this) LastSelectGarageCarSlot->DeSelect();
    LastSelectGarageCarSlot = this;
    if (image) image->set_color(selectColor);
    if (useButton) useButton->SetActive(!IsUsed() && !IsLocked());
}

void UISlot::DeSelect() {
    if (image) image->set_color(unSelectColor);
    if (useButton) useButton->SetActive(false);
}

void UISlot::OnUseThisSlot() {
    if (currentUsedSlot.Get() == this) return;
    // The old mark is hidden before the shared reference moves, as afterwards the old slot can't
    // be reached through it.
    if (currentUsedSlot && currentUsedSlot->usedMark) currentUsedSlot->usedMark->SetActive(false);
    currentUsedSlot = this;
    if (usedMark) usedMark->SetActive(true);
    if (useButton) useButton->SetActive(false);
    SoundPlayer::PlayClickButtonSoundSmall();
}

void UISlot::ClearState() {
    LastSelectGarageCarSlot = nullptr;
    currentUsedSlot = nullptr;
}

} // namespace DevAroridi
