#include "game/services/AchievementManager.h"

namespace DevAroridi {

AchievementManager& AchievementManager::Instance() {
    static AchievementManager instance;
    return instance;
}

// The services subsystem fills these in.
void AchievementManager::init() { ++initCalls; }
void AchievementManager::ProcessRanking(int32_t rank) {
    lastRanking = rank;
    ++processRankingCalls;
}
void AchievementManager::ProcessCustomize() { ++processCustomizeCalls; }
void AchievementManager::ProcessUpgrade() { ++processUpgradeCalls; }

} // namespace DevAroridi
