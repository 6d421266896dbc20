#include "game/net/ResponseTuneEngineHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/garage/UpgradeAndTuneCar.h"
#include "game/net/ReplyNotices.h"

namespace DevAroridi {

void ResponseTuneEngineHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (message.ReadBoolean()) {
        if (UpgradeAndTuneCar::Instance) UpgradeAndTuneCar::Instance->RefreshUI();
        return;
    }
    // The upgrade screen changed the stored car before asking; the server kept the old values.
    ReplyNotices::ErrorLine(LocalizeManager::Instance().Translate("upgradeFailed"));
    if (UpgradeAndTuneCar::Instance) UpgradeAndTuneCar::Instance->OnTuneEngineRefused();
    GameDataManager::Instance().PeekPlayerData();
}

} // namespace DevAroridi
