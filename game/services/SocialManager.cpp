#include "game/services/SocialManager.h"

namespace DevAroridi {

SocialManager* SocialManager::Instance = nullptr;

// The services subsystem fills these in.
void SocialManager::SignIn(bool) { ++signInCalls; }
void SocialManager::UnlockAchievement(int32_t) { ++unlockAchievementCalls; }

} // namespace DevAroridi
