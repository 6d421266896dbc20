#include "game/net/ResponseMedalRankingHandler.h"

#include "game/data/MedalRankingItem.h"
#include "game/menus/MedalRankingUI.h"
#include "game/net/ProtoBuffHelper.h"
#include "game/services/AchievementManager.h"

#include <vector>

namespace DevAroridi {

void ResponseMedalRankingHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    auto rankingItems = ProtoBuffHelper::ReadObjectFromNetMsgByProtoBuf<std::vector<MedalRankingItem>>(message);
    const int32_t myRank = message.ReadInt32();
    const int32_t maxRankCout = message.ReadInt32();
    if (MedalRankingUI* screen = MedalRankingUI::GetInstance())
        screen->SetRankingData(rankingItems, myRank, maxRankCout);
    if (myRank >= 0) AchievementManager::Instance().ProcessRanking(myRank);
}

} // namespace DevAroridi
