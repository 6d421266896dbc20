/*
 * Plugs the race layer into the UI through factories and hooks, so the UI code can reach the race
 * without naming its classes. The hooks look up the current camera or car when they are called,
 * which lets registration run before a race exists.
 */
#include "game/race/RaceRegistration.h"

#include "engine/core/GameObject.h"
#include "game/race/CameraManager.h"
#include "game/race/GameResultUI.h"
#include "game/race/GameUI.h"
#include "game/race/InputManager.h"
#include "game/race/RaceReplies.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

namespace DevAroridi {

void RegisterRace() {
    UIManager::RegisterScreen("GameUI", [](engine::GameObject& screen) { screen.AddComponent<GameUI>(); });
    UIManager::RegisterScreen("GameResultUI", [](engine::GameObject& screen) { screen.AddComponent<GameResultUI>(); });
    LoadingUI::RaceCamera = []() -> engine::Transform* {
        return CameraManager::Instance ? &CameraManager::Instance->transform() : nullptr;
    };
    // Outside a race there is no manager or no car of the player, and the switch then changes
    // nothing here.
    UIManager::ToggleAT = [](bool automatic) {
        if (CarManager* cars = CarManager::Instance)
            if (Car* car = cars->MyCar.Get()) car->IsATGears = automatic;
    };
    UIManager::ToggleFixCamera = [](bool fixed) {
        if (CameraManager* cameras = CameraManager::Instance) cameras->FixFollowCamera(fixed);
    };
    InputManager::DefineDrivingAxes();
    RegisterRaceReplies();
}

} // namespace DevAroridi
