/*
 * Adds the coins of a watched video to the local gold, counts the video for the day and tells the
 * listeners before showing the thanks. A refused reward shows a message and changes nothing.
 */
#include "game/net/ResponseWatchVideoRewardHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"

#include <limits>

namespace DevAroridi {

engine::Event<> ResponseWatchVideoRewardHandler::Rewarded;

void ResponseWatchVideoRewardHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const Protocol::ResponseWatchVideoReward reply = Protocol::ResponseWatchVideoReward::Read(message);
    const LocalizeManager& loc = LocalizeManager::Instance();
    if (!reply.ok) {
        ReplyNotices::MessageLine(loc.Translate("sthWrong", true));
        return;
    }
    GameDataManager& data = GameDataManager::Instance();
    if (data.MyPlayer) {
        // Caps the gold at the 32-bit maximum: with 3 left below it, a reward of 10 adds 3.
        const uint32_t room = std::numeric_limits<uint32_t>::max() - data.MyPlayer->Gold;
        data.MyPlayer->Gold += reply.coins <= room ? reply.coins : room;
    }
    data.NotifyPlayerDataChanged();
    // The count lives apart from MyPlayer, so it has its own null test.
    if (data.PlayerBackground) ++data.PlayerBackground->LookADRewardToday;
    Rewarded.Invoke();
    ReplyNotices::MessageLine(loc.Translate("thankForWatch", true));
    ReplyNotices::CoinNotice(reply.coins);
}

} // namespace DevAroridi
