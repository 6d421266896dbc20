#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// A price in gold and diamonds; declared, not read.
struct GameCost {
    int32_t GoldCost = 0;
    int32_t DiamondCost = 0;

    bool operator==(const GameCost&) const = default;
};
ENGINE_JSON_RECORD(GameCost, GoldCost, DiamondCost)

} // namespace DevAroridi
