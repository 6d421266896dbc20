/*
 * Stores the name the server sends back on the current car, then announces the change and shows a
 * banner. A refused rename leaves the stored name alone and shows nothing.
 */
#include "game/net/ResponseSetCarNameHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"

namespace DevAroridi {

void ResponseSetCarNameHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    // Not const, so that the name can be moved out of it below.
    Protocol::ResponseSetCarName reply = Protocol::ResponseSetCarName::Read(message);
    if (!reply.ok) return;
    GameDataManager& data = GameDataManager::Instance();
    if (PlayerCarData* car = data.GetCurrentPlayerCarData()) car->playerCarBaseData.playerName = std::move(reply.name);
    data.NotifyPlayerDataChanged();
    ReplyNotices::Banner(MessageIconType::InformationIcon, LocalizeManager::Instance().Translate("tuneSuccess"));
}

} // namespace DevAroridi
