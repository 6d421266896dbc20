#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// The player's driving and sound settings, stored as JSON under "MobileInputKey".
struct GameSettingConfig {
    static constexpr const char* SaveKey = "MobileInputKey";

    int32_t SteerType = 0;              // 1 tilt, anything else the on-screen wheel
    bool AutoAcc = true;                // automatic throttle
    float VirtualSteerSensitive = 1.5f; // wheel steering speed (/ 0.15 gives steer units per second)
    float GravitySteerSensitive = 1.5f; // tilt steering speed
    float SoundVolume = 1.0f;
};
ENGINE_JSON_RECORD(GameSettingConfig, SteerType, AutoAcc, VirtualSteerSensitive, GravitySteerSensitive, SoundVolume)

} // namespace DevAroridi
