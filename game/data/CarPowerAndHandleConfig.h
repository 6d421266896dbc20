#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <vector>

namespace DevAroridi {

struct CarBaseData;
struct CarData;
struct WheelConfig;

// Upgrade steps shared by all models ("Configs/CarConfig/PowerAndHandleConfig"). A car's
// PowerAndHandleLevel steps split into PowerDistLevel power steps and the rest handling steps.
struct CarPowerAndHandleConfig {
    int32_t CarBasePower = 0;         // horsepower with no power step
    std::vector<int32_t> DeltaPowers; // horsepower added by each power step
    float PowerDeltaForwardFriction = 0;
    float PowerDeltaSidewayFriction = 0;
    float HandleDeltaForwardFriction = 0;
    float HandleDeltaSidewayFriction = 0;
    int32_t MaxPowerAndHandleLevel = 0;
    int32_t MaxPowerHandleDifference = 0;

    // CarBasePower + the first powerDistLevel entries of DeltaPowers (no more than there are).
    int32_t GetCarPower(int powerDistLevel) const;
    int32_t GetCarPower(const CarBaseData& car) const;

    // AdditionFrictions[0] + the wheel's WheelForwardFriction
    //   + (powerAndHandleLevel - powerDistLevel) x HandleDeltaForwardFriction
    //   + powerDistLevel x PowerDeltaForwardFriction.
    float GetForwardFriction(const CarData& model, const WheelConfig& wheel, int powerAndHandleLevel,
                             int powerDistLevel) const;
    float GetForwardFriction(const CarData& model, const WheelConfig& wheel, const CarBaseData& car) const;
    // The same with AdditionFrictions[1] and the sideways fields.
    float GetSidewayFriction(const CarData& model, const WheelConfig& wheel, int powerAndHandleLevel,
                             int powerDistLevel) const;
    float GetSidewayFriction(const CarData& model, const WheelConfig& wheel, const CarBaseData& car) const;

    bool operator==(const CarPowerAndHandleConfig&) const = default;
};
ENGINE_JSON_RECORD(CarPowerAndHandleConfig, CarBasePower, DeltaPowers, PowerDeltaForwardFriction,
                   PowerDeltaSidewayFriction, HandleDeltaForwardFriction, HandleDeltaSidewayFriction,
                   MaxPowerAndHandleLevel, MaxPowerHandleDifference)

} // namespace DevAroridi
