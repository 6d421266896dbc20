#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// An amount of gold or diamonds; declared, not read.
struct Money {
    bool IsGold = false;
    int32_t Number = 0;

    bool operator==(const Money&) const = default;
};
ENGINE_JSON_RECORD(Money, IsGold, Number)

} // namespace DevAroridi
