#pragma once
#include "game/data/LevelData.h"
#include "game/track/CheckPoint.h"
#include "game/track/RoadObstacle.h"

#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace DevAroridi {

class LevelInfo;

// The track data of the loaded level that the race, the cars and their drivers share: the
// numbered checkpoints, the road obstacles and the row's start and end checkpoints.
//
// The race calls Setup once the track scene has loaded: it checks the scene against the row,
// initialises the race route, attaches the checkpoints and road obstacles and, when the scene
// has sections, sets them up. Level-of-detail groups, the sky and the camera stay with the race.
class TrackLevel {
public:
    static TrackLevel& Instance();

    // The content error of a track scene for a row, naming the scene and the object; empty
    // when the scene can be raced. `level` is the scene's LevelInfo (none: the error says so).
    static std::string CheckContent(const std::string& sceneName, const LevelInfo* level, const LevelData& row);

    // Sets the loaded level up for the row. On a content error nothing is set up, the error
    // is logged and kept in LastError, and false is returned.
    bool Setup(const std::string& sceneName, const LevelData& row);
    // Forgets the level (the level's objects go with its scene).
    void Clear();

    const std::vector<engine::Ref<CheckPoint>>& GetAllCheckPoints() const { return allCheckPoints; }
    // The road obstacles that still exist.
    std::vector<RoadObstacle*> GetRoadObstacleList() const;
    CheckPoint* StartCheckPoint() const { return CheckPointAt(GameStartCheckPointIndex); }
    CheckPoint* EndCheckPoint() const { return CheckPointAt(GameEndCheckPointIndex); }
    CheckPoint* CheckPointAt(int index) const;

    std::vector<engine::Ref<CheckPoint>> allCheckPoints;
    std::vector<engine::Ref<RoadObstacle>> roadObstaclesList;
    int GameStartCheckPointIndex = 0;
    int GameEndCheckPointIndex = 0;
    bool IsReverseRoad = false;
    std::string LastError;

private:
    void InitCheckPoint(LevelInfo& level);
    void InitRoadObstables(LevelInfo& level);
};

} // namespace DevAroridi
