/*
 * Sets up a store tab: Init chooses caption and action by type, and a click lets MutexButton
 * handle the selection before that action runs.
 */
#include "game/menus/StoreItemTypeButton.h"

#include "game/frame/LocalizeManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

void StoreItemTypeButton::Init(StoreItemType itemType) {
    BaseInit();
    type = itemType;
    std::string key;
    if (type == StoreItemType::Fuel) {
        // Looks the store up when the tab is used, so the action holds no pointer to it.
        act = [] {
            if (StoreUI::Instance) StoreUI::Instance->OnSelectFuel();
        };
        key = "fuel";
    }
    if (buttonText) buttonText->set_text(key.empty() ? "" : LocalizeManager::Instance().Translate(key, true));
    if (auto* button = gameObject().GetComponent<engine::Button>())
        button->onClick.AddListener(this, [this] { OnClick(); });
}

void StoreItemTypeButton::OnClick() {
    MutexButton::OnClick();
    if (act) act();
}

} // namespace DevAroridi
