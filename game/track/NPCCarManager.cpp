#include "game/track/NPCCarManager.h"

namespace DevAroridi {

NPCCarManager* NPCCarManager::Instance = nullptr;

} // namespace DevAroridi
