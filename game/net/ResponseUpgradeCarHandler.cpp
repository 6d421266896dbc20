/*
 * Replaces an owned car's data and the gold total with what the server sent after an upgrade, and
 * shows what the step gained. The banner is worked out from the old and new car data together, so
 * it comes before the replacement.
 */
#include "game/net/ResponseUpgradeCarHandler.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/StringFormat.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"

#include <stdexcept>

namespace DevAroridi {

engine::Event<> ResponseUpgradeCarHandler::Upgraded;

void ResponseUpgradeCarHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    Protocol::ResponseUpgradeCar reply = Protocol::ResponseUpgradeCar::Read(message);
    if (!reply.ok) {
        ReplyNotices::ErrorLine(LocalizeManager::Instance().Translate("upgradeFailed"));
        return;
    }
    // An accepted reply without a car is treated as malformed and throws before any data changes.
    if (!reply.car) throw std::runtime_error("the reply carries no car");

    GameDataManager& data = GameDataManager::Instance();
    if (!data.MyPlayer) return;
    PlayerCarData* owned = nullptr;
    for (PlayerCarData& car : data.MyPlayer->OwnCars) {
        if (car.playerCarBaseData.carIndex == reply.car->carIndex) {
            owned = &car;
            break;
        }
    }
    // The gold is stored before the owned check, so it is kept even when the car is not found.
    data.MyPlayer->Gold = reply.gold;
    data.NotifyPlayerDataChanged();
    if (!owned) {
        engine::Log::Warning("The upgraded car is not one of the player's cars");
        return;
    }
    // Must come before the assignment, which overwrites the old levels and moves the new ones out
    // of the reply.
    ProcessLevelUp(owned->playerCarBaseData, *reply.car);
    owned->playerCarBaseData = std::move(*reply.car);
    Upgraded.Invoke();
}

void ResponseUpgradeCarHandler::ProcessLevelUp(const CarBaseData& curCarData, const CarBaseData& newCarData) {
    if (newCarData.PowerAndHandleLevel <= curCarData.PowerAndHandleLevel) return;
    const LocalizeManager& loc = LocalizeManager::Instance();
    // With the overall level up from 4 to 5, a power share still at 2 stops here, while one up
    // from 2 to 3 goes on to the power banner.
    if (newCarData.PowerDistLevel <= curCarData.PowerDistLevel) {
        ReplyNotices::Banner(MessageIconType::UpgradeIcon, loc.Translate("handlingAdd"));
        return;
    }
    const CarPowerAndHandleConfig& config = ConfigFileManager::Instance().GetCarPowerAndHandleConfig();
    // Both powers use the same configuration, so the difference comes from the car data alone: 312
    // after 300 shows 12.
    const int32_t gain =
        CarUtility::CalculateCarPower(newCarData, config) - CarUtility::CalculateCarPower(curCarData, config);
    ReplyNotices::Banner(MessageIconType::UpgradeIcon, StringFormat(loc.Translate("powerAdd"), std::to_string(gain)));
}

} // namespace DevAroridi
