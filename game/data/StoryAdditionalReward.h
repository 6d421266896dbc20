#pragma once
#include "game/data/GameReward.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// One row of "Configs/Reward/LevelUpAddReward"; no screen reads it.
struct StoryAdditionalReward {
    int32_t AtStory = 0;
    GameReward Reward;

    bool operator==(const StoryAdditionalReward&) const = default;
};
ENGINE_JSON_RECORD(StoryAdditionalReward, AtStory, Reward)

} // namespace DevAroridi
