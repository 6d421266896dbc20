#include "game/race/GameManager.h"

namespace DevAroridi {

engine::SingleInstance<GameManager> GameManager::Instance;

// The race subsystem fills this in.
void GameManager::StartGhostPKGame(const StartGameServerData&) { ++startGhostPKGameCalls; }

} // namespace DevAroridi
