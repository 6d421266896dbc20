#include "game/net/ResponseGhostRankingHandler.h"

#include "game/data/GhostTrackRecordsAndItem.h"
#include "game/menus/GhostSelectUI.h"
#include "game/net/ProtoBuffHelper.h"

#include <vector>

namespace DevAroridi {

void ResponseGhostRankingHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (!message.ReadBoolean()) return;
    const int32_t myRank = message.ReadInt32();
    const int32_t maxRank = message.ReadInt32();
    auto records = ProtoBuffHelper::ReadObjectFromNetMsgByProtoBuf<std::vector<GhostTrackRecordsAndItem>>(message);
    if (GhostSelectUI::Instance) GhostSelectUI::Instance->SaveGhostRanking(myRank, maxRank, records);
}

} // namespace DevAroridi
