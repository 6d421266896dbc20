/*
 * Credits an unlocked achievement and its coins to the local player, then shows both and tells the
 * listeners. A refused unlock is dropped silently.
 */
#include "game/net/ResponseUnlockAchievementHandler.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace DevAroridi {

engine::Event<uint8_t> ResponseUnlockAchievementHandler::Unlocked;

void ResponseUnlockAchievementHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const Protocol::ResponseUnlockAchievement reply = Protocol::ResponseUnlockAchievement::Read(message);
    if (!reply.ok) return;
    const uint8_t index = reply.index;
    const std::vector<AchievementConfig>& configs = ConfigFileManager::Instance().GetAchievementConfigs();
    // Checked before anything is stored: an unknown index throws with gold and list untouched, and
    // configs[index] below stays in range.
    if (index >= configs.size())
        throw std::out_of_range("Achievement " + std::to_string(index) + " is not in the achievement configuration");

    GameDataManager& data = GameDataManager::Instance();
    if (data.MyPlayer) {
        // The sum stops at the 32-bit maximum instead of wrapping. With Gold at 4294967290 the
        // room is 5, so 20 coins add 5 and leave 4294967295.
        const uint32_t room = std::numeric_limits<uint32_t>::max() - data.MyPlayer->Gold;
        data.MyPlayer->Gold += reply.coins <= room ? reply.coins : room;
        std::vector<uint8_t>& won = data.MyPlayer->achievements;
        // An index already in the list is not added again.
        if (std::find(won.begin(), won.end(), index) == won.end()) won.push_back(index);
    }
    data.NotifyPlayerDataChanged();
    ReplyNotices::Banner(MessageIconType::AchievementIcon, LocalizeManager::Instance().Translate(configs[index].Title));
    ReplyNotices::CoinNotice(reply.coins);
    Unlocked.Invoke(index);
}

} // namespace DevAroridi
