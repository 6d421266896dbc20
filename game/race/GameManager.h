#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Runs the flow of one race.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class GameManager : public engine::Component {
public:
    static GameManager* Instance;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
