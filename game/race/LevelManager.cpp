#include "game/race/LevelManager.h"

namespace DevAroridi {

LevelManager* LevelManager::Instance = nullptr;

} // namespace DevAroridi
