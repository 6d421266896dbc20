/*
 * Turns on-screen controls, tilt, keyboard or gamepad into steering, throttle and brake values.
 * The constructor picks the sources for the platform and stores them as functions, which the
 * getters call. Those functions read the steering type and automatic throttle at each call, so
 * running InitInput again applies changed settings without building a new input. UpdateInput runs
 * the base update first and clears the on-screen controls last.
 */
#include "game/race/MobileInput.h"

#include "game/race/DriveControlUI.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/math/Mathf.h"
#include "engine/settings/StoredSettings.h"

#include <exception>
#include <string>

namespace DevAroridi {

MobileInput* MobileInput::Instance = nullptr;

GameSettingConfig MobileInput::GetGameSettingsConfig() {
    // The first call on a device stores the defaults, so later calls find a saved text to read.
    if (!engine::StoredSettings::HasKey(GameSettingConfig::SaveKey)) {
        GameSettingConfig defaults;
        engine::StoredSettings::SetString(GameSettingConfig::SaveKey, engine::ToJson(defaults));
        return defaults;
    }
    try {
        return engine::FromJson<GameSettingConfig>(engine::StoredSettings::GetString(GameSettingConfig::SaveKey));
    } catch (const std::exception& e) {
        // The stored text stays as it is; this race drives with the defaults.
        engine::Log::Error(std::string("The stored driving settings cannot be read, the defaults are used: ") +
                           e.what());
        return GameSettingConfig{};
    }
}

namespace {
DriveControlUI* Controls() { return DriveControlUI::Instance; }
} // namespace

MobileInput::MobileInput(bool mobile) {
    Instance = this;
    InitInput();
    // Off mobile the keyboard or gamepad drives too: the axis "Horizontal" when the wheel is
    // not held, the buttons "Brake" and "HandBrake", and the two gear buttons.
    desktopKeys = !mobile;
    // The platform flag is captured by value because these functions outlive the constructor's
    // parameter.
    getBrakeInputFunc = [mobile] {
        return (Controls() && Controls()->BrakeInput) || (!mobile && engine::Input::GetButton(Brake));
    };
    getAccelerationInputFunc = [this, mobile] { return AutoOrPadThrottle(mobile); };
    if (mobile)
        getSteerInputFunc = [this] {
            // Type 1 steers by tilt; other values use the on-screen wheel.
            if (SteerType == 1) return TiltSteer(engine::Input::acceleration().x);
            return Controls() ? Controls()->SteerInput : 0.0f;
        };
    else
        getSteerInputFunc = [] {
            const float wheel = Controls() ? Controls()->SteerInput : 0.0f;
            return wheel != 0 ? wheel : engine::Mathf::Clamp(engine::Input::GetAxis(Steer), -1.0f, 1.0f);
        };
    // The handlers are registered on every platform, but they are polled only where desktop keys
    // are enabled.
    PollGearsAddEvent.RegisterKeyDownEvent(PollGearsAdd, [this] { OnPollGearsAdd(); });
    PollGearsDecEvent.RegisterKeyDownEvent(PollGearsDec, [this] { OnPollGearsDec(); });
    InitInput();
}

MobileInput::~MobileInput() {
    // When InputManager replaces an input, the new one is constructed before the old one is
    // destroyed, so the pointer may already refer to the new object and must then be kept.
    if (Instance == this) Instance = nullptr;
}

float MobileInput::AutoOrPadThrottle(bool mobile) {
    // Automatic throttle is full unless the brake is on, whichever source applies it, and ignores
    // the accelerator control.
    if (autoAcc) return GetBrakeInput() ? 0.0f : 1.0f;
    if (mobile) return Controls() ? Controls()->AccelerateInput : 0.0f;
    return engine::Input::GetButton(Accelerate) ? 1.0f : 0.0f;
}

bool MobileInput::GetHandBrakeInput() {
    return (Controls() && Controls()->HandlBrakeInput) || (desktopKeys && engine::Input::GetButton(HandBrake));
}

void MobileInput::InitInput() {
    const GameSettingConfig config = GetGameSettingsConfig();
    SteerType = config.SteerType;
    autoAcc = config.AutoAcc;
    if (DriveControlUI* controls = Controls()) controls->InitDrive(config);
    // Each steering type has its own stored sensitivity; dividing by 0.15 turns a stored 1.5 into
    // 10.
    steerSensitive = (SteerType == 1 ? config.GravitySteerSensitive : config.VirtualSteerSensitive) / SensitivityScale;
}

void MobileInput::UpdateInput() {
    // Must come before the reset below, or the base update would see controls that are already
    // cleared.
    BaseInput::UpdateInput();
    if (desktopKeys) {
        PollGearsAddEvent.Update();
        PollGearsDecEvent.Update();
    }
    // Every control is consumed once per frame; the touch handlers set it again while held.
    if (DriveControlUI* controls = Controls()) controls->ResetInputs();
}

float MobileInput::TiltSteer(float accelerationX) {
    // A sideways tilt of 0.3 gives half lock, and 0.9 gives 1.5, which is cut to 1.
    return engine::Mathf::Clamp(accelerationX / TiltFullLock, -1.0f, 1.0f);
}

} // namespace DevAroridi
