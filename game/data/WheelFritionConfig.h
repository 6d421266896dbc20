#pragma once
#include "engine/json/JsonRecord.h"

namespace DevAroridi {

// A tyre friction curve; the stiffness is set per car from its friction sums.
struct WheelFritionConfig {
    float ExtremumSlip = 0;
    float ExtremumValue = 0;
    float AsymptoteSlip = 0;
    float AsymptoteValue = 0;

    bool operator==(const WheelFritionConfig&) const = default;
};
ENGINE_JSON_RECORD(WheelFritionConfig, ExtremumSlip, ExtremumValue, AsymptoteSlip, AsymptoteValue)

} // namespace DevAroridi
