#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// The in-race display, the top-level screen GameUI. Attached by the UI manager to the root's
// child "GameUI"; the race subsystem fills it in.
class GameUI : public engine::Component {
public:
    static engine::SingleInstance<GameUI> Instance;

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
