#pragma once
#include <cstdint>

namespace DevAroridi {

// What a tuning changes; sent as a byte in the tune request.
enum class TuneType : uint8_t {
    Paint = 0,
    Wheel = 1,
    Spoiler = 2,
    Hood = 3,
    UnderLight = 4,
    IsAT = 5,
    WheelHubPaint = 6,
    Decal = 7,
    CarBody = 8,
    UnderLightColor = 9,
};

} // namespace DevAroridi
