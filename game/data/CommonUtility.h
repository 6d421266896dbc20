#pragma once
#include "game/data/CarBaseData.h"
#include "game/data/CarPowerAndHandleConfig.h"
#include "game/data/GamePlayServerConfig.h"
#include "game/data/GameReward.h"
#include "game/data/MatchExpAndGoldRewardConfig.h"
#include "game/data/PlayerData.h"
#include "game/data/TuneType.h"

#include <cstdint>
#include <optional>

namespace DevAroridi {

// The economy rules the screens use to label prices and preview rewards; the server computes
// the real values with the same formulas. The forms without a configuration argument read the
// game's configuration; the forms with one apply the same rule to the record given.
//
// Every conversion to an integer drops the fraction and saturates: a negative or NaN value
// gives 0 (or the type's minimum), one beyond the range gives the type's maximum.
class CommonUtility {
public:
    // The race-reward preview.
    struct GameFinshiReward {
        int32_t addExp = 0;
        uint32_t addGold = 0;
        uint32_t addFansCount = 0;

        void Clear() {
            addExp = 0;
            addGold = 0;
            addFansCount = 0;
        }
    };

    // The one preview record; GetGameFinishReward overwrites it on every call.
    static GameFinshiReward gameFinshiReward;

    static constexpr int32_t LicenseOffset = 1000;

    // --- Prices and costs ---
    // The catalogue price of a car model; a model number outside the catalogue raises std::out_of_range.
    static uint32_t GetCarPrice(int32_t carIndex);
    // trunc(pow(level + 1, TuneOnePartCostA) x TuneOnePartCostB); the kind does not change the price.
    static uint32_t GetTunePrice(int32_t ghostLevel, TuneType type);
    static uint32_t GetTunePrice(int32_t ghostLevel, TuneType type, const GamePlayServerConfig& config);
    // trunc(pow(level + 1, CarUpgradeMoneyA) x CarUpgradeMoneyB).
    static uint32_t GetCarUpgradeMoney(int32_t PowerAndHandleLevel, const GamePlayServerConfig& config);
    // The ghost level at which a part unlocks: 100 for a kind without unlocks, 101 for a part
    // missing from the level-up reward table, otherwise the first matching row's index + 1.
    static int32_t GetTunePartUnlockLevel(TuneType type, int32_t partIndex);
    static int32_t GetTunePartUnlockLevel(int32_t rewardType, int32_t partIndex);
    // The reward type that unlocks parts of a kind, or -1.
    static int32_t TunePartToRewardType(TuneType type);
    // trunc(pow(unlock level, TunePartUnlockPriceA) x TunePartUnlockPriceB).
    static uint32_t GetTunePartUnlockPrice(TuneType type, int32_t partIndex);
    static uint32_t GetTunePartUnlockPrice(int32_t rewardType, int32_t partIndex);
    // The gold price of opening a track early; a track outside the table raises std::out_of_range.
    static uint32_t GetUnlockRacingTrackPrice(int32_t track);
    // trunc(pow(ByFuelCostA, purchases + 1) x ByFuelCostB).
    static uint32_t GetBuyFuelPrice(int32_t purchasesToday, const PlayerData& player);
    static uint32_t GetBuyFuelPrice(int32_t purchasesToday, const GamePlayServerConfig& config);
    // FuelForGame, with 40% off up to and including the beginner level.
    static uint8_t GetFuelCostForGame(const CarBaseData& car);
    static uint8_t GetFuelCostForGame(const CarBaseData& car, const GamePlayServerConfig& config);

    // --- Levels and rewards ---
    // Experience needed from `level` to the next; the curve stops rising at CurrentMaxGhostLevel.
    static int32_t GetGhostNextLevelExp(int32_t level, const GamePlayServerConfig& config);
    // The reward for reaching `level` (counted from 1), or none past the table.
    static std::optional<GameReward> GetGhostReward(int32_t level);
    // The highest car level: the number of rows of the level-up reward table.
    static int32_t GetCurrentMaxCarLevel();
    static bool CarCanUpgrade(const CarBaseData& car, const CarPowerAndHandleConfig& config);
    // True when `ghostLevel` has reached the track's UnlockCarLevel (no caller: the track screen
    // decides by the car's OwnedRacingTrack).
    static bool IsRaingTrackUnlocked(int32_t track, int32_t ghostLevel);
    static uint8_t GetOwnedCarsMaxGhostLevel(const PlayerData& player);
    // Fills and returns the shared preview: a win pays by the rival's level, a loss half the
    // win's experience and gold at the player's own level, and no fans. The ranks are not used.
    static GameFinshiReward& GetGameFinishReward(bool winOrLose, uint8_t myCarLevel, int32_t mySceneRank,
                                                 uint8_t RivalCarLevel, int32_t rivalSceneRank,
                                                 const MatchExpAndGoldRewardConfig& config);
    // 1 for a level-0 car, falling linearly to 0 at level 31 and above.
    static float GetLerp(uint8_t carLevel);
    // The daily ranking reward: the maxima for the first place, the minima for the last, nothing
    // for an unranked player or an empty ranking.
    static void GetDailyReward(int32_t playerRank, int32_t totalRankCount, uint32_t& coin, uint32_t& exp);
    static void GetDailyReward(int32_t playerRank, int32_t totalRankCount, uint32_t& coin, uint32_t& exp,
                               const MatchExpAndGoldRewardConfig& config);
    // Gold of the n-th coin video of the day, scaled by the best owned car's level (x1 at level 0
    // to x3 at 32), rounded down to a multiple of 10; 0 without cars or past the day's videos.
    static uint32_t GetVideoRewardCoin(int32_t videoNumber, const PlayerData& player);
    static uint32_t GetVideoRewardCoin(int32_t videoNumber, const PlayerData& player,
                                       const GamePlayServerConfig& config);

    // --- Time ---
    // Whole minutes from 2016-01-01 00:00 UTC to now (the game clock); 0 for a clock before then.
    // The server counts racing-log times the same way.
    static uint32_t GetElapsedMinutesSince2016();
};

} // namespace DevAroridi
