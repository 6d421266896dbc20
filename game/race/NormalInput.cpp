/*
 * Feeds the car from engine input: steering is an axis, the pedals are buttons, and the two gear
 * events run handlers registered at construction.
 */
#include "game/race/NormalInput.h"

#include "engine/input/Input.h"

namespace DevAroridi {

NormalInput::NormalInput() {
    // The handlers keep this object's address, so it must stay in place while the events can fire.
    PollGearsAddEvent.RegisterKeyDownEvent(PollGearsAdd, [this] { OnPollGearsAdd(); });
    PollGearsDecEvent.RegisterKeyDownEvent(PollGearsDec, [this] { OnPollGearsDec(); });
}

void NormalInput::UpdateInput() {
    BaseInput::UpdateInput();
    PollGearsAddEvent.Update();
    PollGearsDecEvent.Update();
}

float NormalInput::GetSteerInput() { return engine::Input::GetAxis(Steer); }
float NormalInput::GetAccelerationInput() { return engine::Input::GetButton(Accelerate) ? 1.0f : 0.0f; }
bool NormalInput::GetBrakeInput() { return engine::Input::GetButton(Brake); }
bool NormalInput::GetHandBrakeInput() { return engine::Input::GetButton(HandBrake); }

} // namespace DevAroridi
