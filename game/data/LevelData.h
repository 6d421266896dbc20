#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DevAroridi {

// One track of "Configs/MatchConfig/StandardLevelConfig"; its array position is the track number.
struct LevelData {
    int32_t GameStartCheckPointIndex = 0;
    int32_t StartType = 0;
    bool IsReverse = false; // driven against the circuit's direction
    int32_t SceneIndex = 0; // build index of the track's scene
    bool IsNight = false;
    int32_t GameEndCheckPointIndex = 0;
    uint16_t Time = 0;              // race time limit, seconds
    int32_t npcCarDistribution = 0; // index into "Configs/MatchConfig/NpcCarDistributionConfig"
    std::string LevelName;          // localisation key
    int32_t LineIndex = 0;
    std::string LevelIconName; // texture under "Texture/Icons/"
    int32_t UnlockCarLevel = 0;
    int32_t AdvancedUnlockPrice = 0;
    std::vector<int32_t> BGMList;

    bool operator==(const LevelData&) const = default;
};
ENGINE_JSON_RECORD(LevelData, GameStartCheckPointIndex, StartType, IsReverse, SceneIndex, IsNight,
                   GameEndCheckPointIndex, Time, npcCarDistribution, LevelName, LineIndex, LevelIconName,
                   UnlockCarLevel, AdvancedUnlockPrice, BGMList)

} // namespace DevAroridi
