#pragma once
#include "game/frame/KeyDownEvent.h"
#include "game/race/BaseInput.h"

namespace DevAroridi {

// Keyboard and gamepad: the axis "Horizontal" and the buttons "Accelerate", "Brake",
// "HandBrake", with "PollGearsAdd"/"PollGearsDec" shifting a manual gearbox.
class NormalInput : public BaseInput {
public:
    NormalInput();

    void UpdateInput() override;
    float GetSteerInput() override;
    float GetAccelerationInput() override;
    bool GetBrakeInput() override;
    bool GetHandBrakeInput() override;

    KeyDownEvent PollGearsAddEvent;
    KeyDownEvent PollGearsDecEvent;
};

} // namespace DevAroridi
