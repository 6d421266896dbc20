#include "game/net/ResponseUpgradeCarHandler.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/StringFormat.h"
#include "game/garage/UpgradeAndTuneCar.h"
#include "game/net/ProtoBuffHelper.h"
#include "game/net/ReplyNotices.h"
#include "game/services/AchievementManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"

namespace DevAroridi {

void ResponseUpgradeCarHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (!message.ReadBoolean()) {
        ReplyNotices::ErrorLine(LocalizeManager::Instance().Translate("upgradeFailed"));
        return;
    }
    CarBaseData newCar = ProtoBuffHelper::ReadRequiredObject<CarBaseData>(message, "car");
    const uint32_t gold = message.ReadUInt32();

    GameDataManager& data = GameDataManager::Instance();
    if (!data.MyPlayer) return;
    PlayerCarData* owned = nullptr;
    for (PlayerCarData& car : data.MyPlayer->OwnCars) {
        if (car.playerCarBaseData.carIndex == newCar.carIndex) {
            owned = &car;
            break;
        }
    }
    data.MyPlayer->Gold = gold;
    data.NotifyPlayerDataChanged();
    if (!owned) {
        engine::Log::Warning("The upgraded car is not one of the player's cars");
        return;
    }
    ProcessLevelUp(owned->playerCarBaseData, newCar);
    owned->playerCarBaseData = std::move(newCar);
    if (UpgradeAndTuneCar::Instance) UpgradeAndTuneCar::Instance->RefreshUI();
    AchievementManager::Instance().ProcessUpgrade();
}

void ResponseUpgradeCarHandler::ProcessLevelUp(const CarBaseData& curCarData, const CarBaseData& newCarData) {
    if (newCarData.PowerAndHandleLevel <= curCarData.PowerAndHandleLevel) return;
    const LocalizeManager& loc = LocalizeManager::Instance();
    if (newCarData.PowerDistLevel <= curCarData.PowerDistLevel) {
        ReplyNotices::Banner(MessageIconType::UpgradeIcon, loc.Translate("handlingAdd"));
        return;
    }
    const CarPowerAndHandleConfig& config = ConfigFileManager::Instance().GetCarPowerAndHandleConfig();
    const int32_t gain =
        CarUtility::CalculateCarPower(newCarData, config) - CarUtility::CalculateCarPower(curCarData, config);
    ReplyNotices::Banner(MessageIconType::UpgradeIcon, StringFormat(loc.Translate("powerAdd"), std::to_string(gain)));
}

} // namespace DevAroridi
