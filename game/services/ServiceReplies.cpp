/*
 * Wires reply events to AchievementManager and SocialManager and gives NetHelper two look-ups for
 * the advert flags. The singletons are fetched inside the lambdas, when an event or request comes,
 * so this can run before they exist.
 */
#include "game/services/ServiceReplies.h"

#include "game/net/NetHelper.h"
#include "game/net/ResponsePlayerDataHandler.h"
#include "game/net/ResponseTuneHandler.h"
#include "game/net/ResponseUnlockAchievementHandler.h"
#include "game/services/AchievementManager.h"
#include "game/services/AdManager.h"
#include "game/services/SocialManager.h"

#include "engine/core/Event.h"

#include <vector>

namespace DevAroridi {

void RegisterServiceReplies() {
    // Static, because the subscriptions have to outlive this call; clearing the list first keeps a
    // second call from handling each reply twice.
    static std::vector<engine::Subscription> subscriptions;
    subscriptions.clear();

    // New player data: the achievement rules re-read the won list.
    subscriptions.push_back(ResponsePlayerDataHandler::Stored.Subscribe([] { AchievementManager::Instance().init(); }));
    subscriptions.push_back(
        ResponseTuneHandler::Tuned.Subscribe([] { AchievementManager::Instance().ProcessCustomize(); }));
    // The achievement rules are refreshed before the platform report, which is skipped when there
    // is no SocialManager.
    subscriptions.push_back(ResponseUnlockAchievementHandler::Unlocked.Subscribe([](uint8_t index) {
        AchievementManager::Instance().init();
        if (SocialManager::Instance) SocialManager::Instance->UnlockAchievement(index);
    }));

    // Returns a pointer rather than a value, so the caller can also reset the flag; null means
    // there is no advert manager.
    NetHelper::FreeByVideoFlag = []() -> bool* {
        return AdManager::Instance ? &AdManager::Instance->HaveFinishedVideoForFree : nullptr;
    };
    NetHelper::DoubleExpByVideoFlag = []() -> bool* {
        return AdManager::Instance ? &AdManager::Instance->HaveFinishedVideoForDoubleExp : nullptr;
    };
}

} // namespace DevAroridi
