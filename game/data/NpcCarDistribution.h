#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DevAroridi {

// One traffic pattern of "Configs/MatchConfig/NpcCarDistributionConfig".
struct NpcCarDistribution {
    std::string Desc;
    float DeltaSpace = 0;  // metres along the track between two spawn points
    float Probability = 0; // chance that a spawn point gets a car
    // Weight of each traffic-car model by model number; weight 0 is never chosen.
    std::vector<int32_t> CarTypeProbability;

    bool operator==(const NpcCarDistribution&) const = default;
};
ENGINE_JSON_RECORD(NpcCarDistribution, Desc, DeltaSpace, Probability, CarTypeProbability)

} // namespace DevAroridi
