#include "game/net/ResponseBuyItemHandler.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/data/PlayerCarData.h"
#include "game/data/RewardType.h"
#include "game/frame/LocalizeManager.h"
#include "game/garage/DecalPaintUI.h"
#include "game/garage/TuneItemButton.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/StoreUI.h"
#include "game/net/ProtoBuffHelper.h"
#include "game/net/ReplyNotices.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <optional>
#include <stdexcept>

namespace DevAroridi {

bool ResponseBuyItemHandler::BuyFuelStartGame = false;
std::function<void()> ResponseBuyItemHandler::buyFuelStartGameAction;

void ResponseBuyItemHandler::ForgetPendingStart() {
    BuyFuelStartGame = false;
    buyFuelStartGameAction = nullptr;
}

void ResponseBuyItemHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (!message.ReadBoolean()) {
        ForgetPendingStart();
        ReplyNotices::ErrorLine(LocalizeManager::Instance().Translate("purchaseFailed"));
        return;
    }
    const uint8_t slot = message.ReadByte();
    auto car = ProtoBuffHelper::ReadObjectFromNetMsgByProtoBuf<std::optional<PlayerCarData>>(message);
    const uint32_t gold = message.ReadUInt32();
    const uint8_t fuel = message.ReadByte();
    const int32_t itemType = message.ReadInt32();

    GameDataManager& data = GameDataManager::Instance();
    if (!data.MyPlayer) {
        ForgetPendingStart();
        return;
    }
    if (car && slot >= data.MyPlayer->OwnCars.size()) {
        ForgetPendingStart();
        throw std::out_of_range("The purchase names car slot " + std::to_string(slot) + ", which the player lacks");
    }
    if (car) data.MyPlayer->OwnCars[slot] = std::move(*car);
    data.MyPlayer->Gold = gold;
    data.MyPlayer->Fuel = fuel;
    data.NotifyPlayerDataChanged();

    const std::string succeeded = LocalizeManager::Instance().Translate("purchaseSucceeded");
    switch (itemType) {
    case static_cast<int32_t>(RewardType::Fuel): {
        if (data.PlayerBackground) ++data.PlayerBackground->BuyFuelCountToday;
        StoreUI* store = StoreUI::GetInstance();
        if (store && store->gameObject().activeInHierarchy()) store->OnSelectFuel();
        ReplyNotices::Banner(MessageIconType::FuelIcon, succeeded);
        break;
    }
    case static_cast<int32_t>(RewardType::RacingTrack):
        if (GhostSelectUI::Instance) GhostSelectUI::Instance->NotifyUnlockTrackSuccess();
        ReplyNotices::Banner(MessageIconType::BuyIcon, succeeded);
        break;
    case static_cast<int32_t>(RewardType::DecalGroup):
        if (DecalPaintUI::Instance) DecalPaintUI::Instance->OnUnlockDecalGroupSuccess();
        ReplyNotices::Banner(MessageIconType::BuyIcon, succeeded);
        break;
    case static_cast<int32_t>(RewardType::RateAppReward): {
        if (data.PlayerBackground) data.PlayerBackground->HaveRateAPP = true;
        const int32_t reward = ConfigFileManager::Instance().GetGamePlayConfig().RateRewardMoney;
        ReplyNotices::CoinNotice(static_cast<uint32_t>(reward));
        break;
    }
    default:
        if (TuneItemButton::CurSelectedTuneItem) TuneItemButton::CurSelectedTuneItem->OnUnlockTunePartSuccess();
        else engine::Log::Warning("A part was bought with no part item selected");
        ReplyNotices::Banner(MessageIconType::BuyIcon, succeeded);
        break;
    }

    // Only a fuel purchase is what a waiting start was waiting for.
    if (BuyFuelStartGame) {
        std::function<void()> start = std::move(buyFuelStartGameAction);
        const bool run = itemType == static_cast<int32_t>(RewardType::Fuel);
        ForgetPendingStart();
        if (run && start) start();
    }
}

} // namespace DevAroridi
