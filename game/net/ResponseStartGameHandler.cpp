/*
 * Turns the answer to a race request into a ghost-race start, or into an error line and a fresh
 * fetch of the player data. An accepted reply still starts nothing when it has no ticket or a
 * ticket for another match type.
 */
#include "game/net/ResponseStartGameHandler.h"

#include "game/data/MatchType.h"
#include "game/frame/GameDataManager.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"

#include "engine/core/Log.h"

namespace DevAroridi {

engine::Event<const StartGameServerData&> ResponseStartGameHandler::GhostRaceReady;

void ResponseStartGameHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const Protocol::ResponseStartGame reply = Protocol::ResponseStartGame::Read(message);
    GameDataManager& data = GameDataManager::Instance();
    if (!reply.ok) {
        ReplyNotices::ErrorLine("无法开始游戏");
        // The race's fuel was taken off locally before the request left: fetch the true amount.
        data.PeekPlayerData();
        return;
    }

    data.NotifyPlayerDataChanged();
    if (!reply.ticket) {
        engine::Log::Error("error");
        return;
    }
    if (reply.ticket->matchType != static_cast<uint8_t>(MatchType::GhostPK)) return;
    // An absent time is stored as -1, so the value of an earlier race does not linger.
    data.GhostRecordTime = reply.ghostRecordTime.value_or(-1.0f);
    GhostRaceReady.Invoke(*reply.ticket);
}

} // namespace DevAroridi
