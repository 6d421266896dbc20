#include "game/net/ResponseWatchVideoRewardHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/menus/AdVideoDailyRewardUI.h"
#include "game/net/ReplyNotices.h"

#include <limits>

namespace DevAroridi {

void ResponseWatchVideoRewardHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const LocalizeManager& loc = LocalizeManager::Instance();
    if (!message.ReadBoolean()) {
        ReplyNotices::MessageLine(loc.Translate("sthWrong", true));
        return;
    }
    const uint32_t coins = message.ReadUInt32();
    GameDataManager& data = GameDataManager::Instance();
    if (data.MyPlayer) {
        const uint32_t room = std::numeric_limits<uint32_t>::max() - data.MyPlayer->Gold;
        data.MyPlayer->Gold += coins <= room ? coins : room;
    }
    data.NotifyPlayerDataChanged();
    if (data.PlayerBackground) ++data.PlayerBackground->LookADRewardToday;
    if (AdVideoDailyRewardUI* screen = AdVideoDailyRewardUI::GetInstance()) screen->Refresh();
    ReplyNotices::MessageLine(loc.Translate("thankForWatch", true));
    ReplyNotices::CoinNotice(coins);
}

} // namespace DevAroridi
