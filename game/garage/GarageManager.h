#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace DevAroridi {

// The garage scene's show car and customisation.
// Attached at start-up in its fixed place, disabled; loading the garage scene enables it.
// The online client's login waits for the garage root, so the scene load is here; the rest
// (show car, cameras, gestures) is filled in with the garage subsystem.
class GarageManager : public engine::Component {
public:
    static GarageManager* Instance;
    static constexpr int GarageSceneBuildIndex = 1;

    // The loaded garage scene's root; none before the first load and after a release.
    engine::Ref<engine::GameObject> GarageSceneRootGo;
    bool isLoadingScene = false;

    // Starts loading the garage scene when no root exists and no load is running.
    void LoadGarageScene();
    engine::GameObject* GetGarageSceneRoot() const { return GarageSceneRootGo.Get(); }

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

private:
    engine::Routine LoadGarageSceneRoutine();
};

} // namespace DevAroridi
