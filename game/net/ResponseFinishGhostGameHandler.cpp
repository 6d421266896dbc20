#include "game/net/ResponseFinishGhostGameHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/data/PlayerData.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ProtoBuffHelper.h"
#include "game/net/ReplyNotices.h"
#include "game/race/GameResultUI.h"
#include "game/services/AchievementManager.h"

namespace DevAroridi {

void ResponseFinishGhostGameHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    bool win = false, doubleExp = false, levelUp = false;
    uint32_t gold = 0;
    int32_t exp = 0, rank = -1;
    std::optional<GameReward> reward;
    std::optional<PlayerData> player;
    try {
        if (!message.ReadBoolean()) {
            ReplyNotices::ErrorLine(LocalizeManager::Instance().Translate("sthWrong", true));
            ShowEmptyResult();
            return;
        }
        win = message.ReadBoolean();
        gold = message.ReadUInt32();
        exp = message.ReadInt32();
        doubleExp = message.ReadBoolean();
        levelUp = message.ReadBoolean();
        if (message.ReadBoolean()) {
            GameReward made;
            made.RewardType = message.ReadByte();
            made.RewardParam = message.ReadInt32();
            reward = made;
        }
        if (message.ReadBoolean()) player = ProtoBuffHelper::ReadRequiredObject<PlayerData>(message, "player data");
        rank = message.ReadInt32();
    } catch (...) {
        ShowEmptyResult();
        throw;
    }

    if (player) GameDataManager::Instance().UpdateMyPlayerData(std::move(*player));
    AchievementManager::Instance().ProcessRanking(rank);
    ProcessReward(reward);
    if (GameResultUI* screen = GameResultUI::Instance)
        screen->SetGhostFinishResult(exp, doubleExp, win, levelUp, reward, gold, rank);
}

void ResponseFinishGhostGameHandler::ShowEmptyResult() {
    if (GameResultUI* screen = GameResultUI::Instance)
        screen->SetGhostFinishResult(0, false, false, false, std::nullopt, 0, -1);
}

} // namespace DevAroridi
