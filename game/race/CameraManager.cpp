#include "game/race/CameraManager.h"

namespace DevAroridi {

CameraManager* CameraManager::Instance = nullptr;

} // namespace DevAroridi
