#pragma once
#include "game/data/AchievementConfig.h"
#include "game/data/AchievementInfo.h"
#include "game/data/AchievementType.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace DevAroridi {

// Watches the player's progress for the moment an achievement's rule is met and asks the server
// to unlock it (request 137). The server decides what is won; the set of achievements still
// locked changes only when its reply has added one to the player's list and `init` has run
// again, so a rule met twice before the reply asks twice. The customisation count is kept in
// the device's stored settings.
class AchievementManager {
public:
    static constexpr const char* CustomizeNumberkey = "CustomizeNumberkey";

    static AchievementManager& Instance();

    // The achievement table; absent until `init`.
    std::optional<std::vector<AchievementConfig>> allAchievementConfigs;
    // Achievements the player has not won yet.
    std::map<AchievementType, AchievementConfig> lockedAchivements;

    // The table minus the player's won achievements (after new player data, after an unlock).
    void init();

    void ProcessWin();
    void ProcessUpgrade();
    // level: the car's new ghost level, counted from 0.
    void ProcessCarLevelUp(uint8_t level);
    void ProcessGetFans(int32_t totalFans);
    void ProcessDrift(int32_t driftMeters);
    void ProcessReachSpeed(float speedKmh);
    // After each successful tuning; counts it even when the achievement is won.
    void ProcessCustomize();
    // rank counts from 0; a negative rank is no place.
    void ProcessRanking(int32_t rank);
    void ProcessDriveDistance(uint32_t kilometres);

    // Request 137, whatever the locked set says.
    void UnlockAchievement(AchievementType type);
    int32_t GetCustomizeNumber() const;
    // What the achievement screen shows for one row.
    AchievementInfo GetAchievementInfo(AchievementType type) const;
    // Reports each achievement won on the server that the platform does not list as complete.
    void CheckUnReportCompleteAchievemntsForSocialPlatform(const std::vector<int32_t>& completed);

private:
    bool IsLocked(AchievementType type) const { return lockedAchivements.contains(type); }
    // The threshold of a locked achievement; none when it is won (or not yet set up).
    std::optional<int32_t> LockedNumber(AchievementType type) const;
};

} // namespace DevAroridi
