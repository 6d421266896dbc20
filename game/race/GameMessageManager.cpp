#include "game/race/GameMessageManager.h"

namespace DevAroridi {

GameMessageManager& GameMessageManager::Instance() {
    static GameMessageManager instance;
    return instance;
}

// The race subsystem fills this in.
void GameMessageManager::ShowMessageGetCoin(uint32_t) { ++coinMessageCalls; }

} // namespace DevAroridi
