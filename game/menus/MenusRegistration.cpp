/*
 * Connects the front end with the garage, the race and the spending confirmation by installing
 * callbacks. RegisterMenus stores the screen factory and the hooks, then registers the server
 * replies and the race events. The callbacks find their screens at the moment they run, so no
 * screen has to exist at registration, and a call that finds none does nothing to it.
 */
#include "game/menus/MenusRegistration.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

#include "game/garage/GarageFrontEnd.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/MenuReplies.h"
#include "game/menus/PlayGuideUI.h"
#include "game/menus/StartGameUI.h"
#include "game/race/GameManager.h"
#include "game/race/GameResultUI.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/UIManager.h"
#include <vector>

namespace DevAroridi {

void RegisterMenus() {
    // Showing the front end starts loading the garage scene behind it.
    UIManager::RegisterScreen("StartGameUI",
                              [](engine::GameObject& screen) { screen.AddComponent<StartGameUI>()->Show(true); });
    ActionConfirmUI::ShowFrontEndPage = [](bool show) {
        if (!StartGameUI::Instance) return;
        if (show) StartGameUI::Instance->ShowCurrentUI();
        else StartGameUI::Instance->HideCurrentUI();
    };
    // What the garage screens ask of the front end.
    GarageFrontEnd::ShowReturnButtonHook = [](bool show, GarageFrontEnd::Action action) {
        // The hook owns its copy of the action, so it can move it on. Without a front end the
        // action is discarded without being run.
        if (StartGameUI::Instance) StartGameUI::Instance->ShowReturnButton(show, std::move(action));
    };
    GarageFrontEnd::ShowPlayerInfoPanelHook = [](bool show) {
        if (StartGameUI::Instance) StartGameUI::Instance->ShowPlayerInfoPanel(show);
    };
    GarageFrontEnd::ShowGhostSelectorRootHook = [](bool show) {
        if (GhostSelectUI::Instance && GhostSelectUI::Instance->GhostSelectorRoot)
            GhostSelectUI::Instance->GhostSelectorRoot->SetActive(show);
    };
    GarageFrontEnd::ShowRookieGuideHook = [](int step, engine::GameObject* target, bool clickThrough) {
        // GetInstance makes the guide on first use, where a test of Instance would skip the step
        // if nothing had opened the guide before. It gives null only when there is no guide yet
        // and no UI root to put one under.
        if (PlayGuideUI* guide = PlayGuideUI::GetInstance()) guide->ShowRookieGuide(step, target, clickThrough);
    };
    RegisterMenuReplies();
    RegisterRaceEvents();
}

void RegisterRaceEvents() {
    static std::vector<engine::Subscription> subscriptions;
    subscriptions.clear();
    // A how-to-play pause still waiting must not fire over the menus once the race is gone.
    auto raceCleared = [] {
        // Instance rather than GetInstance: cancelling must not create the overlay just to close
        // it.
        if (PlayGuideUI::Instance) PlayGuideUI::Instance->CancelHowToPlayGuide();
    };
    subscriptions.push_back(GameManager::RaceStarting.Subscribe([] {
        if (StartGameUI::Instance) StartGameUI::Instance->Show(false);
    }));
    subscriptions.push_back(GameManager::RaceNotStarted.Subscribe([raceCleared] {
        // The cancel comes before the menus return, because an open guide has set the time scale
        // to 0 and paused the audio.
        raceCleared();
        if (StartGameUI::Instance) StartGameUI::Instance->Show(true);
    }));
    subscriptions.push_back(GameManager::FirstRaceGuide.Subscribe([] {
        if (PlayGuideUI* guide = PlayGuideUI::GetInstance()) guide->Show();
    }));
    subscriptions.push_back(GameResultUI::CameBackToGhostSelect.Subscribe([raceCleared](bool win) {
        raceCleared();
        StartGameUI* frontEnd = StartGameUI::Instance;
        if (!frontEnd) return;
        frontEnd->Show(true);
        frontEnd->ShowUI(StartGameUIType::GhostSelect);
        // The result goes in last, once the front end is active and the ghost page has been
        // selected. Without a front end only the guide is cancelled.
        if (GhostSelectUI::Instance) GhostSelectUI::Instance->ComeBackSelectGhostFromGame(win);
    }));
    subscriptions.push_back(GameResultUI::CameBackToModeSelect.Subscribe([raceCleared] {
        raceCleared();
        StartGameUI* frontEnd = StartGameUI::Instance;
        if (!frontEnd) return;
        frontEnd->Show(true);
        frontEnd->ShowUI(StartGameUIType::ModeSelect);
    }));
}

} // namespace DevAroridi
