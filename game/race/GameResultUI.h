#pragma once
#include "game/data/GameReward.h"

#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <optional>

namespace DevAroridi {

// The race result screen, the top-level screen GameResultUI. Attached by the UI manager to the
// root's child "GameResultUI"; the race subsystem fills it in.
class GameResultUI : public engine::Component {
public:
    static engine::SingleInstance<GameResultUI> Instance;

    int setGhostFinishResultCalls = 0;

    // The ghost race's outcome (reply 116); the race subsystem fills it in.
    void SetGhostFinishResult(int32_t exp, bool isDoubleExp, bool win, bool levelUp,
                              const std::optional<GameReward>& reward, uint32_t gold, int32_t rank);

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
