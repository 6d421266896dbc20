#pragma once
#include <cstdint>

namespace DevAroridi {

// The achievement rules: they watch the player's progress and ask the server for achievements.
// The services subsystem fills it in; until then the calls of the reply handlers are counted.
class AchievementManager {
public:
    static AchievementManager& Instance();

    int initCalls = 0;
    int processRankingCalls = 0;
    int32_t lastRanking = -1;
    int processCustomizeCalls = 0;
    int processUpgradeCalls = 0;

    // Re-reads the player's won achievements (after new player data).
    void init();
    void ProcessRanking(int32_t rank);
    void ProcessCustomize();
    void ProcessUpgrade();
};

} // namespace DevAroridi
