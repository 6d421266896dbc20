#pragma once
#include "engine/json/JsonRecord.h"

namespace DevAroridi {

// The player's control and sound settings, stored as one JSON object.
struct GameSettingConfig {
    static constexpr int VirtualSteerType = 0; // the on-screen steering wheel
    static constexpr int GravitySteerType = 1; // tilt steering
    static constexpr int DefaultSteerType = 1;
    static constexpr float DefaultSensitive = 1.5f;

    int SteerType = DefaultSteerType;
    bool AutoAcc = true;
    float VirtualSteerSensitive = DefaultSensitive;
    float GravitySteerSensitive = DefaultSensitive;
    float SoundVolume = 1;

    bool operator==(const GameSettingConfig&) const = default;
};
ENGINE_JSON_RECORD(GameSettingConfig, SteerType, AutoAcc, VirtualSteerSensitive, GravitySteerSensitive, SoundVolume)

} // namespace DevAroridi
