/*
 * Runs a player's daily rollover and pays the ranking rewards. Apply compares day numbers, clears
 * the day's counters, tops up the fuel and then pays each car for its places on the tracks. The
 * same amounts are added to a pending list with one entry per car slot, kept until it is reported.
 * Apply only changes the player state passed to it.
 */
#include "server/DailyReset.h"

#include "server/CarProgress.h"

#include "game/data/CommonUtility.h"

#include <algorithm>
#include <chrono>

namespace streetrace::server {

using namespace DevAroridi;

namespace {

// Counted from 1, with day 0 being 1 January 1970: day 0 gives 1, and day 59, which is 1 March
// 1970, gives 60.
int DayOfYear(std::int64_t day) {
    using namespace std::chrono;
    const sys_days date{days(day)};
    const year_month_day ymd{date};
    return static_cast<int>((date - sys_days{ymd.year() / January / 1}).count()) + 1;
}

} // namespace

// Rank and record count are looked up per track, and the payout follows from both. A car with no
// records gets the initial total back.
DailyRewardExpCoin DailyReset::RankingReward(ServerContext& context, std::uint32_t player, std::uint8_t slot) {
    DailyRewardExpCoin total;
    for (int track : context.store.TracksWithRecord(player, slot)) {
        std::uint32_t coin = 0;
        std::uint32_t exp = 0;
        CommonUtility::GetDailyReward(context.store.GhostRank(track, player, slot),
                                      context.store.GhostRecordCount(track), coin, exp, context.rules.MatchRewards());
        total.coin = CarProgress::AddClamped(total.coin, coin);
        total.exp = CarProgress::AddClamped(total.exp, exp);
    }
    return total;
}

bool DailyReset::Apply(PlayerState& player, ServerContext& context, std::int64_t today) {
    ServerStore::Background& background = player.background;
    // Also false when the clock has moved backwards, so a day already paid is not paid again.
    if (background.resetDay >= today) return false;
    background.resetDay = today;

    ServerPlayerBackground& counters = background.counters;
    counters.RecoverDayOfYear = DayOfYear(today);
    counters.LookADRewardToday = 0;
    counters.LookADDoubleExpNumber = 0;
    counters.LookADNumberTodayForTuning = 0;
    counters.LookAdNumberTodayForRacing = 0;
    counters.ShareNumberToday = 0;
    counters.BuyFuelCountToday = 0;

    PlayerData& data = player.data;
    // Only ever raises the fuel: with a starting amount of 60, a player holding 80 keeps 80.
    data.Fuel = std::max(data.Fuel, context.rules.GamePlay().InitFuel);

    // Added to what an earlier reset credited and no reply has reported yet.
    std::vector<DailyRewardExpCoin> pairs = background.pendingDaily.value_or(std::vector<DailyRewardExpCoin>{});
    // Entries are matched to cars by slot, so the list grows for cars bought since an unreported
    // reset.
    pairs.resize(data.OwnCars.size());
    for (std::size_t slot = 0; slot < data.OwnCars.size(); ++slot) {
        const DailyRewardExpCoin reward = RankingReward(context, player.playerId, static_cast<std::uint8_t>(slot));
        data.Gold = CarProgress::AddClamped(data.Gold, reward.coin);
        // May raise the level and give level-up rewards. Gold from those goes straight to the
        // player and is not part of the pair recorded below.
        CarProgress::AddExperience(data, slot, reward.exp, context.rules);
        pairs[slot].exp = CarProgress::AddClamped(pairs[slot].exp, reward.exp);
        pairs[slot].coin = CarProgress::AddClamped(pairs[slot].coin, reward.coin);
    }
    background.pendingDaily = std::move(pairs);
    return true;
}

} // namespace streetrace::server
