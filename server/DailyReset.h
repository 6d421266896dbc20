#pragma once
// The new day of a player, at the first request after midnight UTC: the day's counters start
// from zero, the tank is filled, and every car is paid its daily ranking reward (gold to the
// player, experience to the car), which the next player-data reply reports.
#include "server/PlayerState.h"

#include <cstdint>

namespace streetrace::server {

class DailyReset {
public:
    // Runs the reset when the player's last one was on an earlier day than `today` (a UTC day
    // number); true when it ran. Days missed in between pay nothing more.
    static bool Apply(PlayerState& player, ServerContext& context, std::int64_t today);

    // The ranking reward of one car: the sum of its rewards on every track where it has a place.
    static DailyRewardExpCoin RankingReward(ServerContext& context, std::uint32_t player, std::uint8_t slot);
};

} // namespace streetrace::server
