#include "game/race/CameraManager.h"

namespace DevAroridi {

engine::SingleInstance<CameraManager> CameraManager::Instance;

} // namespace DevAroridi
