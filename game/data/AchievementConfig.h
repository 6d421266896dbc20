#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One achievement of "Configs/AchievementsConfig"; its array position is its AchievementType.
struct AchievementConfig {
    int32_t Index = 0;
    std::string Title;  // localisation key
    std::string Desc;   // localisation key
    int32_t Type = 0;   // not read: the array position is the type
    int32_t Number = 0; // threshold of the achievement's rule
    int32_t RewardCoin = 0;
    std::string GoogleID;
    std::string IosID;

    bool operator==(const AchievementConfig&) const = default;
};
ENGINE_JSON_RECORD(AchievementConfig, Index, Title, Desc, Type, Number, RewardCoin, GoogleID, IosID)

} // namespace DevAroridi
