#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// Race and daily-ranking rewards ("Configs/Reward/MatchExpAndGoldRewardConfig"). The Min values
// are for a level-0 rival or the last place, the Max values for level 31 or more or the first place.
struct MatchExpAndGoldRewardConfig {
    int32_t StoryWinExpA = 0;
    int32_t StoryWinExpB = 0;
    float StoryLoseExpReduce = 0;
    int32_t StoryLoseNoExpAtLevel = 0;
    float NoneCurrentStoryExpReduce = 0;
    int32_t GhostWinMinExp = 0;
    int32_t GhostWinMaxExp = 0;
    int32_t GhostLoseExp = 0;
    int32_t GhostLoseNoExpAtLevel = 0;
    int32_t WinGhostRewardGoldMin = 0;
    int32_t WinGhostRewardGoldMax = 0;
    int32_t MedalRewardMin = 0;
    int32_t MedalRewardMax = 0;
    int32_t RankingRewardGoldMin = 0;
    int32_t RankingRewardGoldMax = 0;
    int32_t RankingRewardExpMin = 0;
    int32_t RankingRewardExpMax = 0;

    bool operator==(const MatchExpAndGoldRewardConfig&) const = default;
};
ENGINE_JSON_RECORD(MatchExpAndGoldRewardConfig, StoryWinExpA, StoryWinExpB, StoryLoseExpReduce, StoryLoseNoExpAtLevel,
                   NoneCurrentStoryExpReduce, GhostWinMinExp, GhostWinMaxExp, GhostLoseExp, GhostLoseNoExpAtLevel,
                   WinGhostRewardGoldMin, WinGhostRewardGoldMax, MedalRewardMin, MedalRewardMax, RankingRewardGoldMin,
                   RankingRewardGoldMax, RankingRewardExpMin, RankingRewardExpMax)

} // namespace DevAroridi
