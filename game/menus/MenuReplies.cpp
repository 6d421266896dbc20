/*
 * Passes server replies on to the menu screens: the reply handlers publish events, and the lambdas
 * here hand each one to the screen that shows its result. Screens are looked up when an event
 * fires, not when it is subscribed, so registration can run before the screens exist, and a screen
 * that is absent is simply passed over. The subscriptions are held in one static vector, which
 * keeps them connected after the function returns.
 */
#include "game/menus/MenuReplies.h"

#include "game/frame/GameDataManager.h"
#include "game/garage/GarageUI.h"
#include "game/menus/AdVideoDailyRewardUI.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/MedalRankingUI.h"
#include "game/menus/StartGameUI.h"
#include "game/menus/StoreUI.h"
#include "game/net/ResponseBuyItemHandler.h"
#include "game/net/ResponseCreateCarHandler.h"
#include "game/net/ResponseGhostRankingHandler.h"
#include "game/net/ResponseMedalRankingHandler.h"
#include "game/net/ResponsePlayerDataHandler.h"
#include "game/net/ResponseWatchVideoRewardHandler.h"
#include "game/services/AchievementManager.h"
#include "game/services/SocialManager.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace DevAroridi {

void RegisterMenuReplies() {
    static std::vector<engine::Subscription> subscriptions;
    // Dropping the old handles first keeps a second call from handling each reply twice.
    subscriptions.clear();

    // After login: the main menu for a player with a car, else the garage; then the platform sign-in.
    subscriptions.push_back(ResponsePlayerDataHandler::FrontEndOpened.Subscribe([] {
        const bool haveCar = GameDataManager::Instance().MyPlayerHaveCar();
        if (StartGameUI::Instance)
            StartGameUI::Instance->ShowUI(haveCar ? StartGameUIType::ModeSelect : StartGameUIType::GarageUI);
        if (SocialManager::Instance) SocialManager::Instance->SignIn(true);
    }));
    // The first car opens the main menu; another one the garage's car list.
    subscriptions.push_back(ResponseCreateCarHandler::CarCreated.Subscribe([] {
        const auto& player = GameDataManager::Instance().MyPlayer;
        // A count of exactly 1 means the first car. Two or more cars take the garage branch, and
        // so do an empty list and missing player data.
        if (player && player->OwnCars.size() == 1) {
            if (StartGameUI::Instance) StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
        } else {
            if (StartGameUI::Instance) StartGameUI::Instance->ShowUI(StartGameUIType::GarageUI);
            if (GarageUI::Instance) GarageUI::Instance->Show(GarageUIType::AllCars);
        }
    }));
    subscriptions.push_back(ResponseBuyItemHandler::FuelBought.Subscribe([] {
        StoreUI* store = StoreUI::GetInstance();
        // activeInHierarchy is false for a closed store and for one under a hidden parent, so only
        // a store on screen switches to its fuel page.
        if (store && store->gameObject().activeInHierarchy()) store->OnSelectFuel();
    }));
    subscriptions.push_back(ResponseBuyItemHandler::TrackUnlocked.Subscribe([] {
        if (GhostSelectUI::Instance) GhostSelectUI::Instance->NotifyUnlockTrackSuccess();
    }));
    subscriptions.push_back(
        ResponseGhostRankingHandler::RankingArrived.Subscribe([](const Protocol::ResponseGhostRanking& ranking) {
            if (GhostSelectUI::Instance)
                GhostSelectUI::Instance->SaveGhostRanking(ranking.myRank, ranking.maxRank, ranking.ghostRecords);
        }));
    // An unranked player (rank below 0) counts for no ranking achievement.
    subscriptions.push_back(
        ResponseMedalRankingHandler::RankingArrived.Subscribe([](const Protocol::ResponseMedalRanking& ranking) {
            if (MedalRankingUI* screen = MedalRankingUI::GetInstance())
                screen->SetRankingData(ranking.rankingItems, ranking.myRank, ranking.rankCount);
            // This runs without the ranking screen too. Rank 0 counts as ranked and is processed;
            // -1 is not.
            if (ranking.myRank >= 0) AchievementManager::Instance().ProcessRanking(ranking.myRank);
        }));
    subscriptions.push_back(ResponseWatchVideoRewardHandler::Rewarded.Subscribe([] {
        if (AdVideoDailyRewardUI* screen = AdVideoDailyRewardUI::GetInstance()) screen->Refresh();
    }));
}

} // namespace DevAroridi
