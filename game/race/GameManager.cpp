#include "game/race/GameManager.h"

namespace DevAroridi {

GameManager* GameManager::Instance = nullptr;

// The race subsystem fills this in.
void GameManager::StartGhostPKGame(const StartGameServerData&) { ++startGhostPKGameCalls; }

} // namespace DevAroridi
