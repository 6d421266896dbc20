#include "game/race/InputManager.h"

namespace DevAroridi {

engine::SingleInstance<InputManager> InputManager::Instance;

} // namespace DevAroridi
