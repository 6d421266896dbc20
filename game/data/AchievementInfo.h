#pragma once
#include <cstdint>

namespace DevAroridi {

// What the achievement screen shows for one achievement; not sent anywhere.
struct AchievementInfo {
    bool unlock = false;  // won
    int32_t progress = 0; // count towards the threshold, or the threshold itself once won
};

} // namespace DevAroridi
