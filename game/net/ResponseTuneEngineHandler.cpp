#include "game/net/ResponseTuneEngineHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"

namespace DevAroridi {

engine::Event<> ResponseTuneEngineHandler::Kept;

void ResponseTuneEngineHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (Protocol::ResponseTuneEngine::Read(message).ok) {
        Kept.Invoke();
        return;
    }
    // The upgrade screen changed the stored car before asking; the server kept the old values.
    ReplyNotices::ErrorLine(LocalizeManager::Instance().Translate("upgradeFailed"));
    GameDataManager::Instance().PeekPlayerData();
}

} // namespace DevAroridi
