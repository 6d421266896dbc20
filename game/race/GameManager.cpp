#include "game/race/GameManager.h"

namespace DevAroridi {

GameManager* GameManager::Instance = nullptr;

} // namespace DevAroridi
