#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// Declared by the server protocol; no screen reads it.
struct CarLevelUpData {
    int32_t level = 0;
    bool haveNewTitle = false;
    uint8_t NewTitleID = 0;
    int32_t exp = 0;

    bool operator==(const CarLevelUpData&) const = default;
};
ENGINE_JSON_RECORD(CarLevelUpData, level, haveNewTitle, NewTitleID, exp)

} // namespace DevAroridi
