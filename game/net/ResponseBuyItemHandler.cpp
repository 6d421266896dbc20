/*
 * Applies the answer to a purchase in a fixed order: car, gold and fuel go into the player store,
 * the store's change is announced, then the event for the item kind is raised and its notice
 * shown. A race start waiting behind a fuel purchase sits in two static fields; it is run last, or
 * dropped when the purchase is refused, cannot be stored or was for something else.
 */
#include "game/net/ResponseBuyItemHandler.h"

#include "game/data/ConfigFileManager.h"
#include "game/data/RewardType.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"

#include <stdexcept>

namespace DevAroridi {

engine::Event<> ResponseBuyItemHandler::FuelBought;
engine::Event<> ResponseBuyItemHandler::TrackUnlocked;
engine::Event<> ResponseBuyItemHandler::DecalGroupUnlocked;
engine::Event<> ResponseBuyItemHandler::PartUnlocked;
bool ResponseBuyItemHandler::BuyFuelStartGame = false;
std::function<void()> ResponseBuyItemHandler::buyFuelStartGameAction;

void ResponseBuyItemHandler::ForgetPendingStart() {
    BuyFuelStartGame = false;
    buyFuelStartGameAction = nullptr;
}

void ResponseBuyItemHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    Protocol::ResponseBuyItem reply = Protocol::ResponseBuyItem::Read(message);
    if (!reply.ok) {
        ForgetPendingStart();
        ReplyNotices::ErrorLine(LocalizeManager::Instance().Translate("purchaseFailed"));
        return;
    }
    const uint8_t slot = reply.carSlot;
    const int32_t itemType = reply.itemType;

    GameDataManager& data = GameDataManager::Instance();
    if (!data.MyPlayer) {
        ForgetPendingStart();
        return;
    }
    // Checked before the first store change, so a bad slot leaves car, gold and fuel as they were.
    // With two cars, slots 0 and 1 pass and slot 2 throws. A reply without a car skips the check,
    // because its slot is then not used.
    if (reply.car && slot >= data.MyPlayer->OwnCars.size()) {
        ForgetPendingStart();
        throw std::out_of_range("The purchase names car slot " + std::to_string(slot) + ", which the player lacks");
    }
    if (reply.car) data.MyPlayer->OwnCars[slot] = std::move(*reply.car);
    data.MyPlayer->Gold = reply.gold;
    data.MyPlayer->Fuel = reply.fuel;
    data.NotifyPlayerDataChanged();

    const std::string succeeded = LocalizeManager::Instance().Translate("purchaseSucceeded");
    switch (itemType) {
    case static_cast<int32_t>(RewardType::Fuel):
        // Counted before the event, so that listeners of FuelBought see the new number.
        if (data.PlayerBackground) ++data.PlayerBackground->BuyFuelCountToday;
        FuelBought.Invoke();
        ReplyNotices::Banner(MessageIconType::FuelIcon, succeeded);
        break;
    case static_cast<int32_t>(RewardType::RacingTrack):
        TrackUnlocked.Invoke();
        ReplyNotices::Banner(MessageIconType::BuyIcon, succeeded);
        break;
    case static_cast<int32_t>(RewardType::DecalGroup):
        DecalGroupUnlocked.Invoke();
        ReplyNotices::Banner(MessageIconType::BuyIcon, succeeded);
        break;
    case static_cast<int32_t>(RewardType::RateAppReward): {
        if (data.PlayerBackground) data.PlayerBackground->HaveRateAPP = true;
        // The configured amount serves the notice only; the gold itself was already set from the
        // reply.
        const int32_t reward = ConfigFileManager::Instance().GetGamePlayConfig().RateRewardMoney;
        ReplyNotices::CoinNotice(static_cast<uint32_t>(reward));
        break;
    }
    default:
        PartUnlocked.Invoke();
        ReplyNotices::Banner(MessageIconType::BuyIcon, succeeded);
        break;
    }

    // Only a fuel purchase is what a waiting start was waiting for.
    if (BuyFuelStartGame) {
        // Taken out and cleared before the call, so that a new pending start set by the callback
        // is not wiped afterwards.
        std::function<void()> start = std::move(buyFuelStartGameAction);
        const bool run = itemType == static_cast<int32_t>(RewardType::Fuel);
        ForgetPendingStart();
        if (run && start) start();
    }
}

} // namespace DevAroridi
