#include "game/garage/GarageManager.h"

namespace DevAroridi {

GarageManager* GarageManager::Instance = nullptr;

} // namespace DevAroridi
