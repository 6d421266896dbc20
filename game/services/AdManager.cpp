#include "game/services/AdManager.h"

namespace DevAroridi {

AdManager* AdManager::Instance = nullptr;

} // namespace DevAroridi
