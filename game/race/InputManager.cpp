/*
 * Creates the driving input once the player's car exists, passes each frame's update to it and
 * drops it when driving stops. Enabling runs as a coroutine because the car may not be there yet,
 * while disabling takes effect at once. An update reaches the input only while the enabled flag is
 * set and an input object exists.
 */
#include "game/race/InputManager.h"

#include "game/race/MobileInput.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace DevAroridi {

engine::SingleInstance<InputManager> InputManager::Instance;

namespace {
Car* PlayerCar() {
    CarManager* cars = CarManager::Instance;
    return cars ? cars->MyCar.Get() : nullptr;
}
} // namespace

InputManager::InputManager() = default;
InputManager::~InputManager() = default;

void InputManager::Update() {
    if (inputEnabled && CurrentInput) CurrentInput->UpdateInput();
}

void InputManager::EnableCarInput(bool enable) {
    if (enable) {
        StartCoroutine("_EnableInput", _EnableInput(true));
        return;
    }
    DisableInput();
}

engine::Routine InputManager::_EnableInput(bool enable) {
    co_await engine::NextFrame();
    while (!PlayerCar()) co_await engine::NextFrame();
    inputEnabled = enable;
    if (enable) Initialise();
}

void InputManager::Initialise() {
    CurrentInput = std::make_unique<MobileInput>(engine::Application::isMobilePlatform());
    CurrentInput->Init(PlayerCar());
}

void InputManager::DisableInput() {
    // The wait is stopped by the name it was started under; left running, it could find the car
    // later and create an input after driving was turned off.
    StopCoroutine("_EnableInput");
    CurrentInput.reset();
    inputEnabled = false;
}

float InputManager::GetCurrentSteer() const { return CurrentInput ? CurrentInput->currentSteer : 0.0f; }

} // namespace DevAroridi

namespace DevAroridi {

void InputManager::DefineDrivingAxes() {
    engine::AxisDefinition steer;
    steer.positiveKey = "right";
    steer.negativeKey = "left";
    steer.altPositiveKey = "d";
    steer.altNegativeKey = "a";
    engine::Input::DefineAxis(BaseInput::Steer, steer);
}

} // namespace DevAroridi
