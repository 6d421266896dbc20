#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// Declared by the server protocol; no screen reads it.
struct GhostLevelUpData {
    int32_t Level = 0;
    uint8_t awardID = 0;
    int32_t exp = 0;

    bool operator==(const GhostLevelUpData&) const = default;
};
ENGINE_JSON_RECORD(GhostLevelUpData, Level, awardID, exp)

} // namespace DevAroridi
