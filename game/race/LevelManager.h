#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Builds the track from the loaded level scene.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class LevelManager : public engine::Component {
public:
    static LevelManager* Instance;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
