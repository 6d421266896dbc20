#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <map>
#include <vector>

namespace DevAroridi {

// Declared by the server protocol; no screen reads it.
struct InformationData {
    std::vector<std::map<uint16_t, int32_t>> sceneRankRewardMap;
    uint16_t LeftRewardADCount = 0;
    int32_t TimeToRewardInSecond = 0;

    bool operator==(const InformationData&) const = default;
};
ENGINE_JSON_RECORD(InformationData, sceneRankRewardMap, LeftRewardADCount, TimeToRewardInSecond)

} // namespace DevAroridi
