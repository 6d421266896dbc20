#include "game/garage/GarageManager.h"

#include "game/garage/GarageSceneRoot.h"

#include "engine/core/Log.h"
#include "engine/resources/SceneManager.h"

namespace DevAroridi {

GarageManager* GarageManager::Instance = nullptr;
GarageSceneRoot* GarageSceneRoot::Instance = nullptr;

void GarageManager::LoadGarageScene() {
    if (GarageSceneRootGo || isLoadingScene) return;
    StartCoroutine(LoadGarageSceneRoutine());
}

engine::Routine GarageManager::LoadGarageSceneRoutine() {
    isLoadingScene = true;
    set_enabled(true);
    co_await engine::WaitForAsync(engine::SceneManager::LoadSceneAsync(GarageSceneBuildIndex));
    co_await engine::NextFrame();
    isLoadingScene = false;
    if (!GarageSceneRoot::Instance) {
        engine::Log::Error("The garage scene has no GarageSceneRoot");
        co_return;
    }
    engine::GameObject* root = &GarageSceneRoot::Instance->gameObject();
    engine::DontDestroyOnLoad(root);
    GarageSceneRootGo = root;
    // The garage subsystem adds the camera and show-car nodes, the gestures and the orbit camera.
}

} // namespace DevAroridi
