#pragma once
#include "game/data/GameSettingConfig.h"
#include "game/frame/KeyDownEvent.h"
#include "game/race/BaseInput.h"

#include <functional>

namespace DevAroridi {

// The game's driving input: the on-screen wheel and pedals (DriveControlUI) or tilt on a
// phone, with optional automatic throttle; off mobile also the keyboard or gamepad.
class MobileInput : public BaseInput {
public:
    static constexpr float TiltFullLock = 0.6f; // g of sideways tilt for full lock
    static constexpr float SensitivityScale = 0.15f;

    // The newest one made (the settings screen re-reads its settings after a change).
    static MobileInput* Instance;

    // The driving settings stored under "MobileInputKey", written with the defaults when absent.
    static GameSettingConfig GetGameSettingsConfig();

    explicit MobileInput(bool mobilePlatform);
    ~MobileInput() override;

    void InitInput();
    float GetSteerSensitive() const override { return steerSensitive; }
    void UpdateInput() override;
    float GetSteerInput() override { return getSteerInputFunc(); }
    float GetAccelerationInput() override { return getAccelerationInputFunc(); }
    bool GetBrakeInput() override { return getBrakeInputFunc(); }
    bool GetHandBrakeInput() override;

    // Steer from sideways tilt: a / 0.6 within [-1, 1].
    static float TiltSteer(float accelerationX);

    std::function<float()> getAccelerationInputFunc;
    std::function<bool()> getBrakeInputFunc;
    std::function<float()> getSteerInputFunc;
    int SteerType = 0;
    bool autoAcc = true;
    float steerSensitive = 10;
    bool desktopKeys = false;
    KeyDownEvent PollGearsAddEvent;
    KeyDownEvent PollGearsDecEvent;

private:
    float AutoOrPadThrottle(bool mobile);
};

} // namespace DevAroridi
