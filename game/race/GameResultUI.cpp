#include "game/race/GameResultUI.h"

namespace DevAroridi {

engine::SingleInstance<GameResultUI> GameResultUI::Instance;

// The race subsystem fills this in.
void GameResultUI::SetGhostFinishResult(int32_t, bool, bool, bool, const std::optional<GameReward>&, uint32_t,
                                        int32_t) {
    ++setGhostFinishResultCalls;
}

} // namespace DevAroridi
