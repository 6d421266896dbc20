/*
 * Loads a track scene asynchronously and, when the loading screen reports its end, builds the race
 * data from it. A load goes through two stages: LoadLevel clears the old level, stores the request
 * and starts the routine, then OnLoadLevelComplete uses the stored request to set up the track,
 * camera and sky. A failure in either stage sets the failed flag and error text, and the loaded
 * flag then stays false.
 */
#include "game/race/LevelManager.h"

#include "game/frame/Utility.h"
#include "game/race/CameraManager.h"
#include "game/track/LevelInfo.h"
#include "game/track/TrackLevel.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/resources/SceneManager.h"

#include <filesystem>

namespace DevAroridi {

engine::SingleInstance<LevelManager> LevelManager::Instance;

void LevelManager::Start() {
    engine::Physics::IgnoreLayerCollision(CarLayer, WheelLayer, true);
    if (!LoadingUI::Instance) {
        engine::Log::Error("LevelManager: there is no loading screen to wait for");
        return;
    }
    loadingEndSubscription_ = LoadingUI::Instance->AddLoadingEndEvent(this, [this] { OnLoadLevelComplete(); });
}

void LevelManager::OnDestroy() {
    if (LoadingUI* loading = LoadingUI::Instance) loading->RemoveLoadingEndEvent(loadingEndSubscription_);
}

void LevelManager::LoadLevel(int sceneIndex, const LevelData& levelData) {
    ClearLevel();
    IsCurrentLevelFailed = false;
    LoadError.clear();
    IsReverseRoad = levelData.IsReverse;
    GameStartCheckPointIndex = levelData.GameStartCheckPointIndex;
    GameEndCheckPointIndex = levelData.GameEndCheckPointIndex;
    // Row and index are kept as members because the track is built later, in a call-back that
    // receives no arguments.
    row_ = levelData;
    sceneIndex_ = sceneIndex;
    StartCoroutine(LoadLevelRoutine(sceneIndex));
}

engine::Routine LevelManager::LoadLevelRoutine(int sceneIndex) {
    if (UIManager* ui = UIManager::Instance) ui->ShowUI(UIType::LoadingUI);
    if (LoadingUI* loading = LoadingUI::Instance) loading->Init();
    co_await engine::NextFrame();
    if (sceneIndex < 0 || sceneIndex >= engine::SceneManager::sceneCountInBuildSettings()) {
        Fail("there is no track scene with build index " + std::to_string(sceneIndex));
        co_return;
    }
    // The loading screen takes charge of the operation if there is one; otherwise activation is
    // allowed here, so that the wait below can end.
    asyncOpLoading = engine::SceneManager::LoadSceneAsync(sceneIndex);
    if (LoadingUI* loading = LoadingUI::Instance) loading->SetAsyncOperation(asyncOpLoading);
    else asyncOpLoading->allowSceneActivation = true;
    co_await engine::WaitForAsync(asyncOpLoading);
    // The end of the operation does not prove that the scene is there, so it is looked up.
    if (!engine::SceneManager::GetSceneByBuildIndex(sceneIndex))
        Fail("the track scene " + std::to_string(sceneIndex) + " did not load");
}

void LevelManager::Fail(const std::string& error) {
    LoadError = error;
    IsCurrentLevelFailed = true;
    engine::Log::Error("LevelManager: " + error);
}

void LevelManager::OnLoadLevelComplete() {
    // The call-back belongs to the loading screen and not to one load, so it does nothing after a
    // failed load or before the first request, when the index is still -1.
    if (IsCurrentLevelFailed || sceneIndex_ < 0) return;
    const auto& builds = engine::SceneManager::BuildList();
    // Two stems strip two extensions, so "a/Track.scene.json" gives "Track"; a name with a single
    // extension loses just that one.
    const std::string sceneName = sceneIndex_ < static_cast<int>(builds.size())
                                      ? std::filesystem::path(builds[sceneIndex_]).stem().stem().string()
                                      : std::to_string(sceneIndex_);
    // The route, checkpoints, obstacles and sections; a content error stops the race here.
    if (!TrackLevel::Instance().Setup(sceneName, row_)) {
        Fail(TrackLevel::Instance().LastError);
        return;
    }
    LevelInfo* level = LevelInfo::Instance;
    currentLevel = level->SceneRoot;
    skyTransfrom = level->SkyObject ? &level->SkyObject->transform() : nullptr;
    if (CameraManager* cameras = CameraManager::Instance) mainCamera = cameras->GetCamera();
    if (mainCamera) mainCamera->set_farClipPlane(level->ViewDistance);
    UpdateSky();
    InitObjectsLod();
    // Set last, so that code seeing this flag finds the track, camera and sky already set up.
    IsCurrentLevelLoaded = true;
}

void LevelManager::InitObjectsLod() {
    LevelInfo* level = LevelInfo::Instance;
    if (!level) return;
    // Objects that are switched off at this moment get no level-of-detail group.
    for (const ObjectForLod& entry : level->ObjectsNeedLod)
        if (entry.go && entry.go->activeSelf()) Utility::AddLodToGameObject(entry.go.Get(), entry.SizeToHide);
}

void LevelManager::ClearLevel() {
    IsCurrentLevelLoaded = false;
    // Destroyed at once and not at the end of the frame, so the old level is gone before the next
    // load begins.
    if (currentLevel) engine::DestroyImmediate(currentLevel.Get());
    currentLevel = nullptr;
    TrackLevel::Instance().Clear();
}

void LevelManager::UpdateSky() {
    if (!skyTransfrom || !mainCamera) return;
    // Only the position follows the camera, so the sky stays equally far away wherever the car
    // drives and does not turn with the view.
    skyTransfrom->set_position(mainCamera->transform().position() + engine::Vector3(0, skyHeightOffset, 0));
}

// Zero before the first load; clearing a level keeps the last operation, so its progress is still
// reported afterwards.
float LevelManager::GetLevelLoadingProgress() const { return asyncOpLoading ? asyncOpLoading->progress() : 0.0f; }

const std::vector<engine::Ref<CheckPoint>>& LevelManager::GetAllCheckPoints() const {
    return TrackLevel::Instance().GetAllCheckPoints();
}

std::vector<RoadObstacle*> LevelManager::GetRoadObstacleList() const {
    return TrackLevel::Instance().GetRoadObstacleList();
}

} // namespace DevAroridi
