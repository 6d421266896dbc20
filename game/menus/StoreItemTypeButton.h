#pragma once
#include "game/menus/StoreUI.h"
#include "game/ui/MutexButton.h"

#include <functional>

namespace DevAroridi {

// A tab of the store; selecting it runs its action (the fuel tab builds the fuel row).
class StoreItemTypeButton : public MutexButton {
public:
    std::function<void()> act;
    StoreItemType type = StoreItemType::Fuel;

    void Init(StoreItemType itemType);
    void OnClick() override;
};

} // namespace DevAroridi
