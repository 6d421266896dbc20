#include "game/race/RaceRegistration.h"

#include "engine/core/GameObject.h"
#include "game/race/CameraManager.h"
#include "game/race/GameResultUI.h"
#include "game/race/GameUI.h"
#include "game/race/InputManager.h"
#include "game/race/RaceReplies.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

void RegisterRace() {
    UIManager::RegisterScreen("GameUI", [](engine::GameObject& screen) { screen.AddComponent<GameUI>(); });
    UIManager::RegisterScreen("GameResultUI", [](engine::GameObject& screen) { screen.AddComponent<GameResultUI>(); });
    LoadingUI::RaceCamera = []() -> engine::Transform* {
        return CameraManager::Instance ? &CameraManager::Instance->transform() : nullptr;
    };
    InputManager::DefineDrivingAxes();
    RegisterRaceReplies();
}

} // namespace DevAroridi
