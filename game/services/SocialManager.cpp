#include "game/services/SocialManager.h"

namespace DevAroridi {

SocialManager* SocialManager::Instance = nullptr;

} // namespace DevAroridi
