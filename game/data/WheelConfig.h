#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One wheel type of "Configs/CarPartsConfig/WheelsConfig"; WheelIndex is unique in the file.
struct WheelConfig {
    int32_t WheelIndex = 0;
    std::string Desc;
    float WheelMass = 0; // each wheel collider, kilograms
    float WheelForwardFriction = 0;
    float WheelSidewayFriction = 0;
    float RollFriction = 0;
    std::string Skid; // tyre skid sound name
    float skidVolume = 0;
    std::string WheelModelName; // template under "CarPrefab/Wheels/"

    bool operator==(const WheelConfig&) const = default;
};
ENGINE_JSON_RECORD(WheelConfig, WheelIndex, Desc, WheelMass, WheelForwardFriction, WheelSidewayFriction, RollFriction,
                   Skid, skidVolume, WheelModelName)

} // namespace DevAroridi
