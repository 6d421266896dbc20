#pragma once
#include "game/data/LevelData.h"
#include "game/track/CheckPoint.h"
#include "game/track/RoadObstacle.h"

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace DevAroridi {

// Loads the scene of one track behind the loading screen and turns it into the race's track
// data (through the world layer's TrackLevel): route, numbered checkpoints, road obstacles,
// level-of-detail groups, sections; it keeps the sky on the camera and sets the view distance.
// Attached to the main object at start-up.
class LevelManager : public engine::Component {
public:
    static engine::SingleInstance<LevelManager> Instance;
    static constexpr int CarLayer = 8;
    static constexpr int WheelLayer = 12;

    engine::Ref<engine::GameObject> currentLevel;
    std::shared_ptr<engine::AsyncOperation> asyncOpLoading;
    bool IsReverseRoad = false;
    bool IsCurrentLevelLoaded = false;
    // The last load could not make a race (missing scene, content error); LoadError says why.
    bool IsCurrentLevelFailed = false;
    std::string LoadError;
    int GameStartCheckPointIndex = 0;
    int GameEndCheckPointIndex = 0;
    engine::Ref<engine::Transform> skyTransfrom;
    float skyHeightOffset = 0; // the sky is centred at the camera's own height
    engine::Ref<engine::Camera> mainCamera;

    void Awake() override { Instance = this; }
    // Cars do not collide with wheels; the level waits for the loading screen's end (the UI
    // manager, attached before it, has made the loading screen earlier in the same frame).
    void Start() override;
    void Update() override { UpdateSky(); }
    void OnDestroy() override;

    void LoadLevel(int sceneIndex, const LevelData& levelData);
    // Builds the track data of the loaded level (the loading screen's loading-end call-back).
    void OnLoadLevelComplete();
    void ClearLevel();
    void UpdateSky();
    float GetLevelLoadingProgress() const;

    const std::vector<engine::Ref<CheckPoint>>& GetAllCheckPoints() const;
    std::vector<RoadObstacle*> GetRoadObstacleList() const;

private:
    engine::Routine LoadLevelRoutine(int sceneIndex);
    void Fail(const std::string& error);
    void InitObjectsLod();

    LevelData row_;
    int sceneIndex_ = -1;
    uint64_t loadingEndSubscription_ = 0;
};

} // namespace DevAroridi
