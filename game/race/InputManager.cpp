#include "game/race/InputManager.h"

namespace DevAroridi {

InputManager* InputManager::Instance = nullptr;

} // namespace DevAroridi
