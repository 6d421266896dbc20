#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// Builds the track from the loaded level scene.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class LevelManager : public engine::Component {
public:
    static engine::SingleInstance<LevelManager> Instance;

    void Awake() override { Instance = this; }
    // Subscribes to the loading screen's loading-end event; the UI manager, attached before
    // it, has set the screens up earlier in the same first frame.
    void Start() override;
    // The loading screen's loading-end call-back: builds the track data of the loaded level.
    void OnLoadLevelComplete();
};

} // namespace DevAroridi
