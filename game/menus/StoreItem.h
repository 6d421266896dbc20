#pragma once
#include "game/menus/StoreUI.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace DevAroridi {

// A row of the store: a full tank at the day's price.
class StoreItem : public engine::Component {
public:
    int Index = 0;
    StoreItemType type = StoreItemType::Fuel;
    engine::Ref<engine::Text> priceText;

    void Init(StoreItemType itemType, int index);
    void OnBuy();
    // The price of the next fuel purchase of the day.
    static uint32_t FuelPrice();
};

} // namespace DevAroridi
