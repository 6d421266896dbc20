/*
 * Turns a car's upgrade steps into horsepower and tyre friction. Power is a running sum over a
 * list of increments, while friction grows by a fixed amount per step on top of the model's and
 * the wheel's own values. The overloads taking a car read its two levels and hand them to the
 * integer versions, so each formula exists once.
 */
#include "game/data/CarPowerAndHandleConfig.h"

#include "game/data/CarBaseData.h"
#include "game/data/CarData.h"
#include "game/data/WheelConfig.h"

#include <algorithm>

namespace DevAroridi {

int32_t CarPowerAndHandleConfig::GetCarPower(int powerDistLevel) const {
    // A level beyond the list (a configuration that lost steps) adds only the steps there are.
    const size_t steps = std::min(static_cast<size_t>(std::max(powerDistLevel, 0)), DeltaPowers.size());
    // With a base of 200 and DeltaPowers of 10, 15 and 20, level 2 gives 225, level 5 stops at 245
    // and a negative level gives 200.
    int32_t power = CarBasePower;
    for (size_t i = 0; i < steps; ++i) power += DeltaPowers[i];
    return power;
}

int32_t CarPowerAndHandleConfig::GetCarPower(const CarBaseData& car) const { return GetCarPower(car.PowerDistLevel); }

float CarPowerAndHandleConfig::GetForwardFriction(const CarData& model, const WheelConfig& wheel,
                                                  int powerAndHandleLevel, int powerDistLevel) const {
    // Seven steps with three in power leave four for handling. Callers must keep powerDistLevel at
    // or below powerAndHandleLevel, or the handling term turns negative and lowers the friction.
    const int handleSteps = powerAndHandleLevel - powerDistLevel;
    return model.GetAdditionFriction(0) + wheel.WheelForwardFriction + handleSteps * HandleDeltaForwardFriction +
           powerDistLevel * PowerDeltaForwardFriction;
}

float CarPowerAndHandleConfig::GetSidewayFriction(const CarData& model, const WheelConfig& wheel,
                                                  int powerAndHandleLevel, int powerDistLevel) const {
    const int handleSteps = powerAndHandleLevel - powerDistLevel;
    return model.GetAdditionFriction(1) + wheel.WheelSidewayFriction + handleSteps * HandleDeltaSidewayFriction +
           powerDistLevel * PowerDeltaSidewayFriction;
}

float CarPowerAndHandleConfig::GetForwardFriction(const CarData& model, const WheelConfig& wheel,
                                                  const CarBaseData& car) const {
    return GetForwardFriction(model, wheel, car.PowerAndHandleLevel, car.PowerDistLevel);
}

float CarPowerAndHandleConfig::GetSidewayFriction(const CarData& model, const WheelConfig& wheel,
                                                  const CarBaseData& car) const {
    return GetSidewayFriction(model, wheel, car.PowerAndHandleLevel, car.PowerDistLevel);
}

} // namespace DevAroridi
