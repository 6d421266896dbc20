/*
 * Works out prices, unlock levels, fuel costs and rewards from the loaded configuration. Several
 * calculations come in two forms: one fetches the current configuration and passes it to the
 * other, which holds the formula and takes the configuration as an argument. Formulas run in
 * floating point and end in Trunc, so an extreme setting stops at the limit of the result type
 * instead of wrapping. Unknown cars and tracks throw, whereas an unknown part or reward level
 * yields a marker value or an empty result. The match reward is kept in one shared object.
 */
#include "game/data/CommonUtility.h"

#include "game/data/CarConstDefine.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GameClock.h"
#include "game/data/RewardType.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace DevAroridi {

namespace {

// Drops the fraction (towards zero) and holds the result to Int's range; NaN gives 0.
template <class Int>
Int Trunc(double value) {
    using Limits = std::numeric_limits<Int>;
    // NaN fails both range comparisons below and would reach the cast, where converting it to an
    // integer is undefined.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(Limits::min())) return Limits::min();
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    return static_cast<Int>(value); // in range: the conversion truncates
}

// pow(base, exponent) x factor, all in double, truncated to uint32.
uint32_t PowPrice(double base, float exponent, float factor) {
    return Trunc<uint32_t>(std::pow(base, static_cast<double>(exponent)) * static_cast<double>(factor));
}

// Shared check for the track functions: a bad index throws with the index and path in the message.
// The reference points into the configuration manager's own list.
const LevelData& Track(int32_t track) {
    const std::vector<LevelData>& levels = ConfigFileManager::Instance().GetStandardLevelConfigs();
    if (track < 0 || static_cast<size_t>(track) >= levels.size())
        throw std::out_of_range("No track " + std::to_string(track) + " in " + ConfigFileManager::StandardLevelPath);
    return levels[track];
}

} // namespace

// The single result object that GetGameFinishReward clears, fills and returns by reference. The
// next call overwrites it, so copy the values if they must outlast that.
CommonUtility::GameFinshiReward CommonUtility::gameFinshiReward;

uint32_t CommonUtility::GetCarPrice(int32_t carIndex) {
    const std::vector<CarItem>& cars = ConfigFileManager::Instance().GetCarListConfig();
    if (carIndex < 0 || static_cast<size_t>(carIndex) >= cars.size())
        throw std::out_of_range("No car model " + std::to_string(carIndex) + " in the car list");
    // A negative price in the list becomes 0 here instead of wrapping to a huge unsigned number.
    return Trunc<uint32_t>(cars[carIndex].price);
}

uint32_t CommonUtility::GetTunePrice(int32_t ghostLevel, TuneType type) {
    return GetTunePrice(ghostLevel, type, ConfigFileManager::Instance().GetGamePlayConfig());
}

// The kind of part is ignored, so all kinds cost the same at a given level. The added 1 keeps
// level 0 from raising zero to a power: with A 2 and B 50, level 0 costs 50 and level 3 costs 4
// squared times 50, or 800.
uint32_t CommonUtility::GetTunePrice(int32_t ghostLevel, TuneType, const GamePlayServerConfig& config) {
    return PowPrice(static_cast<double>(ghostLevel) + 1, config.TuneOnePartCostA, config.TuneOnePartCostB);
}

uint32_t CommonUtility::GetCarUpgradeMoney(int32_t PowerAndHandleLevel, const GamePlayServerConfig& config) {
    return PowPrice(static_cast<double>(PowerAndHandleLevel) + 1, config.CarUpgradeMoneyA, config.CarUpgradeMoneyB);
}

int32_t CommonUtility::GetTunePartUnlockLevel(TuneType type, int32_t partIndex) {
    return GetTunePartUnlockLevel(TunePartToRewardType(type), partIndex);
}

int32_t CommonUtility::GetTunePartUnlockLevel(int32_t rewardType, int32_t partIndex) {
    constexpr int32_t kNoUnlocks = 100;  // the kind has no unlocks
    constexpr int32_t kNotInTable = 101; // the part is missing from the reward table
    if (rewardType == -1) return kNoUnlocks;
    // Checked before the narrowing below, since 258 would otherwise become 2 and find another
    // kind's group.
    if (rewardType < 0 || rewardType > std::numeric_limits<uint8_t>::max()) return kNotInTable;
    const auto& groups = ConfigFileManager::Instance().GetRewardTypeMaps();
    const auto group = groups.find(static_cast<uint8_t>(rewardType));
    if (group == groups.end()) return kNotInTable;
    for (const GameReward& reward : group->second) {
        // The first matching entry wins. Its index counts from 0 and levels from 1, so an entry
        // with index 4 unlocks its part at level 5.
        if (reward.RewardParam == partIndex) return reward.index + 1;
    }
    return kNotInTable;
}

int32_t CommonUtility::TunePartToRewardType(TuneType type) {
    switch (type) {
    case TuneType::Wheel: return static_cast<int32_t>(RewardType::WheelPart);
    case TuneType::Spoiler: return static_cast<int32_t>(RewardType::SpoilerPart);
    case TuneType::Hood: return static_cast<int32_t>(RewardType::HoodPart);
    case TuneType::UnderLight: return static_cast<int32_t>(RewardType::UnderLightPart);
    case TuneType::CarBody: return static_cast<int32_t>(RewardType::BodyPart);
    default: return -1; // paints, gearbox and decals are not unlocked part by part
    }
}

uint32_t CommonUtility::GetTunePartUnlockPrice(TuneType type, int32_t partIndex) {
    return GetTunePartUnlockPrice(TunePartToRewardType(type), partIndex);
}

uint32_t CommonUtility::GetTunePartUnlockPrice(int32_t rewardType, int32_t partIndex) {
    const GamePlayServerConfig& config = ConfigFileManager::Instance().GetGamePlayConfig();
    // The markers 100 and 101 are used as ordinary levels here, so a part with no unlock entry
    // still gets a price, at the top of the curve when the exponent and factor are positive.
    const int32_t level = GetTunePartUnlockLevel(rewardType, partIndex);
    return PowPrice(level, config.TunePartUnlockPriceA, config.TunePartUnlockPriceB);
}

uint32_t CommonUtility::GetUnlockRacingTrackPrice(int32_t track) {
    return Trunc<uint32_t>(Track(track).AdvancedUnlockPrice);
}

uint32_t CommonUtility::GetBuyFuelPrice(int32_t purchasesToday, const PlayerData&) {
    return GetBuyFuelPrice(purchasesToday, ConfigFileManager::Instance().GetGamePlayConfig());
}

uint32_t CommonUtility::GetBuyFuelPrice(int32_t purchasesToday, const GamePlayServerConfig& config) {
    // Here A is the base and the purchase count the exponent, the reverse of PowPrice, so the
    // price grows geometrically. With A 2 and B 10 the first purchase costs 20 and the third 80.
    return Trunc<uint32_t>(std::pow(static_cast<double>(config.ByFuelCostA), static_cast<double>(purchasesToday) + 1) *
                           static_cast<double>(config.ByFuelCostB));
}

uint8_t CommonUtility::GetFuelCostForGame(const CarBaseData& car) {
    return GetFuelCostForGame(car, ConfigFileManager::Instance().GetGamePlayConfig());
}

uint8_t CommonUtility::GetFuelCostForGame(const CarBaseData& car, const GamePlayServerConfig& config) {
    float cost = static_cast<float>(config.FuelForGame);
    // GhostLevel counts from 0, so levels 0, 1 and 2 get the discount.
    if (car.GhostLevel <= CarConstDefine::rookieProtectLevel) cost *= 0.6f;
    // The 0.1 makes up for a product that lands just under a whole number, which truncation would
    // cut by one. A cost of 6 discounted to 3.6 still becomes 3.
    return Trunc<uint8_t>(cost + 0.1f);
}

int32_t CommonUtility::GetGhostNextLevelExp(int32_t level, const GamePlayServerConfig& config) {
    // Levels past the current maximum need the same experience as the maximum itself: with a
    // maximum of 30, level 35 is also computed from 31.
    const double capped = static_cast<double>(std::min(level, config.CurrentMaxGhostLevel));
    return Trunc<int32_t>(std::pow(capped + 1, static_cast<double>(config.GhostExpA)) *
                          static_cast<double>(config.GhostExpB));
}

std::optional<GameReward> CommonUtility::GetGhostReward(int32_t level) {
    const std::vector<GameReward>& rewards = ConfigFileManager::Instance().GetAllGhostLevelUpRewards();
    // Level 1 takes the first entry. Level 0, where a car starts, has no reward, nor does a level
    // past the end of the table.
    if (level < 1 || static_cast<size_t>(level - 1) >= rewards.size()) return std::nullopt;
    return rewards[level - 1];
}

int32_t CommonUtility::GetCurrentMaxCarLevel() {
    return static_cast<int32_t>(ConfigFileManager::Instance().GetAllGhostLevelUpRewards().size());
}

bool CommonUtility::CarCanUpgrade(const CarBaseData& car, const CarPowerAndHandleConfig& config) {
    // Steps bought must stay below the car's level, so a car at GhostLevel 0 cannot upgrade, and
    // one at level 3 can buy its third step but not a fourth.
    return car.PowerAndHandleLevel < car.GhostLevel && car.PowerAndHandleLevel < config.MaxPowerAndHandleLevel;
}

bool CommonUtility::IsRaingTrackUnlocked(int32_t track, int32_t ghostLevel) {
    return ghostLevel >= Track(track).UnlockCarLevel;
}

uint8_t CommonUtility::GetOwnedCarsMaxGhostLevel(const PlayerData& player) {
    // Without cars the result is 0, the same as for a car at the lowest level; a caller that needs
    // the difference must test OwnCars itself.
    uint8_t best = 0;
    for (const PlayerCarData& car : player.OwnCars) best = std::max(best, car.playerCarBaseData.GhostLevel);
    return best;
}

CommonUtility::GameFinshiReward& CommonUtility::GetGameFinishReward(bool winOrLose, uint8_t myCarLevel, int32_t,
                                                                    uint8_t RivalCarLevel, int32_t,
                                                                    const MatchExpAndGoldRewardConfig& config) {
    GameFinshiReward& reward = gameFinshiReward;
    reward.Clear();
    // A win pays by the rival's level; a loss by the player's own.
    const float a = GetLerp(winOrLose ? RivalCarLevel : myCarLevel);
    const float b = 1 - a;
    // Blends from the minimum at level 0 to the maximum at level 31. The 0.5 makes the later
    // truncation round to the nearest whole number for positive values.
    auto mix = [&](int32_t max, int32_t min) {
        return b * static_cast<float>(max) + a * static_cast<float>(min) + 0.5f;
    };
    const int32_t exp = Trunc<int32_t>(mix(config.GhostWinMaxExp, config.GhostWinMinExp));
    const uint32_t gold = Trunc<uint32_t>(mix(config.WinGhostRewardGoldMax, config.WinGhostRewardGoldMin));
    if (winOrLose) {
        reward.addExp = exp;
        reward.addGold = gold;
        reward.addFansCount = Trunc<uint32_t>(mix(config.MedalRewardMax, config.MedalRewardMin));
    } else {
        // A loss pays half, rounded down, so 101 becomes 50. No fans are assigned on this path, so
        // addFansCount keeps what Clear left.
        reward.addExp = exp / 2;
        reward.addGold = gold >> 1;
    }
    return reward;
}

float CommonUtility::GetLerp(uint8_t carLevel) {
    // Falls from 1 at level 0 to 0 at level 31 and stays 0 above that, so the blend cannot
    // overshoot the maximum.
    const float t = static_cast<float>(carLevel) / 31.0f;
    return t > 1 ? 0.0f : 1 - t;
}

void CommonUtility::GetDailyReward(int32_t playerRank, int32_t totalRankCount, uint32_t& coin, uint32_t& exp) {
    GetDailyReward(playerRank, totalRankCount, coin, exp, ConfigFileManager::Instance().GetMatchExpAndGoldReward());
}

void CommonUtility::GetDailyReward(int32_t playerRank, int32_t totalRankCount, uint32_t& coin, uint32_t& exp,
                                   const MatchExpAndGoldRewardConfig& config) {
    coin = 0;
    exp = 0;
    // Unranked, or a ranking with nobody in it (the place would divide by zero).
    if (playerRank < 0 || totalRankCount <= 0) return;
    // A smaller rank number pays more, and a rank beyond the total pays the minimum. Rank 25 of
    // 100 gives t 0.75, so gold limits of 100 and 500 pay 25 + 375 = 400.
    const float x = static_cast<float>(playerRank) / static_cast<float>(totalRankCount);
    const float t = x > 1 ? 0.0f : 1 - x;
    coin = Trunc<uint32_t>((1 - t) * static_cast<float>(config.RankingRewardGoldMin) +
                           t * static_cast<float>(config.RankingRewardGoldMax));
    exp = Trunc<uint32_t>((1 - t) * static_cast<float>(config.RankingRewardExpMin) +
                          t * static_cast<float>(config.RankingRewardExpMax));
}

uint32_t CommonUtility::GetVideoRewardCoin(int32_t videoNumber, const PlayerData& player) {
    return GetVideoRewardCoin(videoNumber, player, ConfigFileManager::Instance().GetGamePlayConfig());
}

uint32_t CommonUtility::GetVideoRewardCoin(int32_t videoNumber, const PlayerData& player,
                                           const GamePlayServerConfig& config) {
    if (player.OwnCars.empty()) return 0;
    // The count comes from the server and is raised locally: past the day's videos there is no reward.
    if (videoNumber < 0 || static_cast<size_t>(videoNumber) >= config.LookADRewardMoney.size()) return 0;
    // 0.03125 is 1/32, so the best car's level raises the factor below evenly from 1 at level 0 to
    // 3 at level 32 and above.
    const float t = std::min(1.0f, static_cast<float>(GetOwnedCarsMaxGhostLevel(player)) * 0.03125f);
    const float factor = t * 3 + (1 - t);
    // Dividing by 10 before truncating rounds the reward down to a multiple of ten. At level 16
    // the factor is 2, so a base of 157 gives 314, then 31 tens, then 310. The test that follows
    // stops the multiplication from overflowing.
    const uint32_t tens = Trunc<uint32_t>(factor * config.LookADRewardMoney[videoNumber] / 10);
    return tens <= std::numeric_limits<uint32_t>::max() / 10 ? tens * 10
                                                             : std::numeric_limits<uint32_t>::max() / 10 * 10;
}

uint32_t CommonUtility::GetElapsedMinutesSince2016() {
    using namespace std::chrono;
    constexpr sys_days start = year{2016} / January / 1;
    // The cast drops a started minute, so 90 seconds count as 1. The count is signed, which lets
    // an earlier clock show up as a negative value.
    const auto minutesSince = duration_cast<minutes>(GameClock::Now() - start).count();
    if (minutesSince <= 0) return 0; // a clock set before 2016
    if (minutesSince >= std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(minutesSince);
}

} // namespace DevAroridi
