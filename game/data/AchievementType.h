#pragma once
#include <cstdint>

namespace DevAroridi {

// The achievement's row in "Configs/AchievementsConfig", and the byte in the player's list of
// won achievements and on the wire.
enum class AchievementType : uint8_t {
    FirstWin = 0,
    UpgradeCar = 1,
    CarLevel = 2,
    GetFans = 3,
    Drift = 4,
    Speed = 5,
    Customize = 6,
    RankingTop10 = 7,
    DriveDistance = 8,
};

} // namespace DevAroridi
