/*
 * Carries one ranking row to and from JSON as a plain value; it holds no rank number of its own.
 */
#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One row of the fans ranking.
struct MedalRankingItem {
    uint32_t PlayerID = 0;
    uint8_t CarIndexPos = 0;
    uint32_t MedalCount = 0;
    uint32_t carLevel = 0;
    std::string name;

    bool operator==(const MedalRankingItem&) const = default;
};
ENGINE_JSON_RECORD(MedalRankingItem, PlayerID, CarIndexPos, MedalCount, carLevel, name)

} // namespace DevAroridi
