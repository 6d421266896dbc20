/*
 * Fills a row of the store and turns its button into a purchase. Init writes the name, amount and
 * price; OnBuy gives the confirmation dialog the purchase request and a way back to the store,
 * then hides the store behind it.
 */
#include "game/menus/StoreItem.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/NetHelper.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

// Worked out anew on each call from the number of purchases made today. Without a player record it
// is 0; without the background record the day counts as having no purchases yet.
uint32_t StoreItem::FuelPrice() {
    const GameDataManager& data = GameDataManager::Instance();
    if (!data.MyPlayer) return 0;
    const int bought = data.PlayerBackground ? data.PlayerBackground->BuyFuelCountToday : 0;
    return CommonUtility::GetBuyFuelPrice(bought, *data.MyPlayer);
}

void StoreItem::Init(StoreItemType itemType, int index) {
    Index = index;
    type = itemType;
    engine::GameObject* self = &gameObject();
    auto& name = UIManager::RequireUI<engine::Text>("itemName", self);
    engine::GameObject& fuelImage = UIManager::RequireUI("ImageFuel", self);
    auto& button = UIManager::RequireUI<engine::Button>("Button", self);
    button.onClick.AddListener(this, [this] { OnBuy(); });
    engine::GameObject& coinImage = UIManager::RequireUI("CoinImage", &button.gameObject());
    priceText = &UIManager::RequireUI<engine::Text>("CostText", &button.gameObject());
    auto& count = UIManager::RequireUI<engine::Text>("itemCount", self);
    // For another type the row keeps the template's texts, though its button is already connected.
    if (type != StoreItemType::Fuel) return;
    name.set_text(LocalizeManager::Instance().Translate("fullFuel", true));
    fuelImage.SetActive(true);
    coinImage.SetActive(true);
    const uint32_t price = FuelPrice();
    UtilityUI::SetPriceText(*priceText, price, true);
    count.set_text(std::to_string(ConfigFileManager::Instance().GetGamePlayConfig().InitFuel));
}

void StoreItem::OnBuy() {
    ActionConfirmUI* confirm = ActionConfirmUI::GetInstance();
    if (!confirm) return;
    // The price is asked for again here, since the day's count may have changed after the row was
    // built.
    confirm->Show(
        ActionType::BuyFuel, {}, FuelPrice(), [] { NetHelper::RequestBuyItem(2, 0, 0); }, false,
        [] {
            if (StoreUI* store = StoreUI::GetInstance()) store->gameObject().SetActive(true);
        });
    if (confirm->watchVideoButtonGo) confirm->watchVideoButtonGo->SetActive(false);
    // Only deactivated, not closed through Show(false), which would bring the front end's
    // sub-screen back under the dialog. The rows survive until the callback above reactivates the
    // store.
    if (StoreUI::Instance) StoreUI::Instance->gameObject().SetActive(false);
}

} // namespace DevAroridi
