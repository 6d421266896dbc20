#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// An exhaust flame effect with its light colour; declared, not read.
struct ExhaustFire {
    std::string effectName;
    int32_t effectLightColorR = 0;
    int32_t effectLightColorG = 0;
    int32_t effectLightColorB = 0;

    bool operator==(const ExhaustFire&) const = default;
};
ENGINE_JSON_RECORD(ExhaustFire, effectName, effectLightColorR, effectLightColorG, effectLightColorB)

} // namespace DevAroridi
