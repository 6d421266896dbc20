/*
 * Ties network replies to the race and gives the network code two hooks back into it. Replies come
 * in through subscriptions, while the coin banner and the race clock are plain functions that the
 * network side calls. The handlers look up the current game or result screen on arrival, so a
 * reply that comes when there is none is dropped by that handler.
 */
#include "game/race/RaceReplies.h"

#include "game/net/NetHelper.h"
#include "game/net/ReplyNotices.h"
#include "game/net/ResponseFinishGhostGameHandler.h"
#include "game/net/ResponseStartGameHandler.h"
#include "game/race/GameManager.h"
#include "game/race/GameMessageManager.h"
#include "game/race/GameResultUI.h"
#include "game/services/AchievementManager.h"
#include "game/track/RaceState.h"

#include "engine/core/Event.h"

#include <vector>

namespace DevAroridi {

void RegisterRaceReplies() {
    // Static, because the subscriptions must outlive this call for the handlers to stay connected.
    static std::vector<engine::Subscription> subscriptions;
    subscriptions.clear();

    subscriptions.push_back(ResponseStartGameHandler::GhostRaceReady.Subscribe([](const StartGameServerData& ticket) {
        if (GameManager::Instance) GameManager::Instance->StartGhostPKGame(ticket);
    }));
    // The rank counts for the achievements before the result screen shows it.
    subscriptions.push_back(
        ResponseFinishGhostGameHandler::Finished.Subscribe([](const Protocol::ResponseFinishGhostGame& result) {
            // Runs even if the result screen is gone, so the rank still counts.
            AchievementManager::Instance().ProcessRanking(result.rank);
            if (GameResultUI* screen = GameResultUI::Instance)
                screen->SetGhostFinishResult(result.exp, result.doubleExp, result.win, result.levelUp, result.reward,
                                             result.gold, result.rank);
        }));
    // A refused or unreadable reply: the screen still finishes, with the race's own outcome.
    subscriptions.push_back(ResponseFinishGhostGameHandler::NoResult.Subscribe([] {
        if (GameResultUI* screen = GameResultUI::Instance) screen->SetNoResult();
    }));

    ReplyNotices::ShowCoinBanner = [](uint32_t coins) { GameMessageManager::Instance().ShowMessageGetCoin(coins); };
    NetHelper::ReadRaceClock = [] {
        // Both times are copied at the moment of the call, so the caller holds a snapshot.
        NetHelper::RaceClock clock;
        clock.TotalTime = RaceState::Instance().TotalTime;
        clock.LeftTime = RaceState::Instance().LeftTime;
        return clock;
    };
}

} // namespace DevAroridi
