#pragma once
#include "game/data/RewardType.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One ghost level-up reward. Entry n - 1 of "Configs/Reward/GhostLevelUpReward" is the reward
// for reaching ghost level n.
struct GameReward {
    int32_t index = 0; // row number; a part rewarded in row k unlocks at level k + 1
    std::string RewardDesc;
    uint8_t RewardType = 0; // a RewardType value
    // The part index, track number or decal group for those kinds; the amount otherwise.
    int32_t RewardParam = 0;

    DevAroridi::RewardType GetRewardType() const { return static_cast<DevAroridi::RewardType>(RewardType); }

    bool operator==(const GameReward&) const = default;
};
ENGINE_JSON_RECORD(GameReward, index, RewardDesc, RewardType, RewardParam)

} // namespace DevAroridi
