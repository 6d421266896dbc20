#pragma once
#include <cstdint>

namespace DevAroridi {

// Kinds of ghost level-up reward (`GameReward::RewardType` holds the value as a byte).
// There is no 7.
enum class RewardType : uint8_t {
    Gold = 0,
    Diamond = 1,
    Fuel = 2,
    BodyPart = 3,
    WheelPart = 4,
    SpoilerPart = 5,
    Title = 6,
    HoodPart = 8,
    UnderLightPart = 9,
    RacingTrack = 10,
    DecalGroup = 11,
    RateAppReward = 12,
};

} // namespace DevAroridi
