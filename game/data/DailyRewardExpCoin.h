#pragma once
#include <cstdint>

namespace DevAroridi {

// The daily ranking reward of one car. Not JSON: the player-data reply carries the pairs
// bit-packed, one per car slot in slot order.
struct DailyRewardExpCoin {
    uint32_t exp = 0;
    uint32_t coin = 0;

    bool operator==(const DailyRewardExpCoin&) const = default;
};

} // namespace DevAroridi
