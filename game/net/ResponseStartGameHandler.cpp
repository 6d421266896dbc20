#include "game/net/ResponseStartGameHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/data/MatchType.h"
#include "game/data/StartGameServerData.h"
#include "game/net/ProtoBuffHelper.h"
#include "game/net/ReplyNotices.h"
#include "game/race/GameManager.h"

#include "engine/core/Log.h"

#include <optional>

namespace DevAroridi {

void ResponseStartGameHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    GameDataManager& data = GameDataManager::Instance();
    if (!message.ReadBoolean()) {
        ReplyNotices::ErrorLine("无法开始游戏");
        // The race's fuel was taken off locally before the request left: fetch the true amount.
        data.PeekPlayerData();
        return;
    }
    auto ticket = ProtoBuffHelper::ReadObjectFromNetMsgByProtoBuf<std::optional<StartGameServerData>>(message);
    std::optional<float> recordTime;
    if (ticket && ticket->matchType == static_cast<uint8_t>(MatchType::GhostPK) && message.ReadBoolean())
        recordTime = message.ReadFloat();

    data.NotifyPlayerDataChanged();
    if (!ticket) {
        engine::Log::Error("error");
        return;
    }
    if (ticket->matchType != static_cast<uint8_t>(MatchType::GhostPK)) return;
    data.GhostRecordTime = recordTime.value_or(-1.0f);
    if (GameManager::Instance) GameManager::Instance->StartGhostPKGame(*ticket);
}

} // namespace DevAroridi
