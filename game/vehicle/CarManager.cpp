#include "game/vehicle/CarManager.h"

namespace DevAroridi {

CarManager* CarManager::Instance = nullptr;

} // namespace DevAroridi
