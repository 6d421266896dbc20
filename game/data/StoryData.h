#pragma once
#include "game/data/LevelData.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DevAroridi {

// A rival of a story race; read only by the story set-up, which nothing starts.
struct StoryRival {
    int32_t carIndex = 0;
    float LevelPercent = 0;
    int32_t AIType = 0;
    int32_t materialIndex = 0;
    int32_t usedBody = 0;
    int32_t usedWheel = 0;
    int32_t usedSpoilder = 0;
    std::string rivalName;
    float startDistance = 0;

    bool operator==(const StoryRival&) const = default;
};
ENGINE_JSON_RECORD(StoryRival, carIndex, LevelPercent, AIType, materialIndex, usedBody, usedWheel, usedSpoilder,
                   rivalName, startDistance)

// One story race of "Configs/MatchConfig/storyconfig".
struct StoryData {
    std::string StoryDesc;
    int32_t StartType = 0;
    std::vector<StoryRival> storyRivals;
    LevelData levelData;
    int32_t WinExp = 0;
    int32_t LoseExp = 0;

    bool operator==(const StoryData&) const = default;
};
ENGINE_JSON_RECORD(StoryData, StoryDesc, StartType, storyRivals, levelData, WinExp, LoseExp)

} // namespace DevAroridi
