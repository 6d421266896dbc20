/*
 * Joins network replies to the garage screens through lambdas, so the reply handlers need no
 * knowledge of the screens. Each lambda looks its target up when the reply comes in, not when it
 * is registered, because a screen may be missing at either moment; a missing screen is skipped, in
 * two cases with a warning. Two plain hooks do the same for the login's scene loading.
 */
#include "game/garage/GarageReplies.h"

#include "game/garage/DecalPaintUI.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageTuneUI.h"
#include "game/garage/TuneItemButton.h"
#include "game/garage/UpgradeAndTuneCar.h"
#include "game/garage/ViewGarage.h"
#include "game/net/LoginUI.h"
#include "game/net/ResponseBuyItemHandler.h"
#include "game/net/ResponseCarBaseDataHandler.h"
#include "game/net/ResponseTuneEngineHandler.h"
#include "game/net/ResponseTuneHandler.h"
#include "game/net/ResponseUpgradeCarHandler.h"
#include "game/services/AchievementManager.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <vector>

namespace DevAroridi {

void RegisterGarageReplies() {
    // Static, so the subscriptions outlive this call.
    static std::vector<engine::Subscription> subscriptions;
    subscriptions.clear();

    subscriptions.push_back(ResponseTuneHandler::Answered.Subscribe([](bool ok) {
        if (GarageTuneUI::Instance) GarageTuneUI::Instance->RefreshTunedCar(ok);
    }));
    subscriptions.push_back(ResponseUpgradeCarHandler::Upgraded.Subscribe([] {
        if (UpgradeAndTuneCar::Instance) UpgradeAndTuneCar::Instance->RefreshUI();
        // Runs with or without the upgrade screen, so an upgrade counts even when its reply comes
        // after the screen is gone.
        AchievementManager::Instance().ProcessUpgrade();
    }));
    subscriptions.push_back(ResponseTuneEngineHandler::Kept.Subscribe([] {
        if (UpgradeAndTuneCar::Instance) UpgradeAndTuneCar::Instance->RefreshUI();
    }));
    subscriptions.push_back(ResponseBuyItemHandler::DecalGroupUnlocked.Subscribe([] {
        if (DecalPaintUI::Instance) DecalPaintUI::Instance->OnUnlockDecalGroupSuccess();
    }));
    subscriptions.push_back(ResponseBuyItemHandler::PartUnlocked.Subscribe([] {
        if (TuneItemButton::CurSelectedTuneItem) TuneItemButton::CurSelectedTuneItem->OnUnlockTunePartSuccess();
        else engine::Log::Warning("A part was bought with no part item selected");
    }));
    // Another player's car goes to the row that asked for it.
    subscriptions.push_back(ResponseCarBaseDataHandler::CarArrived.Subscribe([](const CarBaseData& car) {
        ViewGarage* view = ViewGarage::CurrentView;
        if (!view) {
            engine::Log::Warning("A car arrived with no garage view waiting for it");
            return;
        }
        // The car and its arrival time are stored before the view is shown, so ShowGarage runs
        // with both already current.
        view->lastGetCarBaseData = car;
        view->lastGetDataTime = static_cast<float>(engine::Time::realtimeSinceStartup());
        view->ShowGarage(car);
    }));

    LoginUI::LoadGarageScene = [] {
        if (GarageManager::Instance) GarageManager::Instance->LoadGarageScene();
    };
    LoginUI::GarageSceneLoaded = [] {
        // Stays false while there is no manager or no root, so a scene still loading counts as not
        // loaded.
        return GarageManager::Instance && GarageManager::Instance->GetGarageSceneRoot() != nullptr;
    };
}

} // namespace DevAroridi
