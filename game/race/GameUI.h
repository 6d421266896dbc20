#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// The in-race display, the top-level screen GameUI. Attached by the UI manager to the root's
// child "GameUI"; the race subsystem fills it in.
class GameUI : public engine::Component {
public:
    static GameUI* Instance;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    ~GameUI() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
