/*
 * Keeps the economy's numbers together as one plain value that converts to and from JSON as a
 * whole. It computes and checks nothing itself, so code that indexes its lists must do its own
 * bounds check.
 */
#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <vector>

namespace DevAroridi {

// Economy constants and limits ("Configs/GamePlayConfig"); the server holds the same values.
struct GamePlayServerConfig {
    std::vector<int32_t> Version; // the client's three version numbers
    int32_t MaxOwnedCar = 0;
    int32_t InitGold = 0;
    int32_t InitDiamond = 0;
    // One byte wide like PlayerData::Fuel, so neither can hold more than 255.
    uint8_t InitFuel = 0; // a full tank
    int32_t DiamondToGold = 0;
    int32_t FuelForGame = 0;
    float FuelAddForStoryLevel = 0;
    int32_t StoryShowCount = 0;
    float ByFuelCostA = 0;
    float ByFuelCostB = 0;
    float TuneOnePartCostA = 0;
    float TuneOnePartCostB = 0;
    // ServerPlayerBackground::LookADRewardToday is the position of the next entry: after two
    // videos it is 2, which picks the third element. The list starts empty, so compare the
    // position with its size first.
    std::vector<float> LookADRewardMoney; // base gold of the n-th coin video of the day
    int32_t ShareRewardMoney = 0;
    int32_t MaxShareOneDay = 0;
    int32_t RateRewardMoney = 0;
    int32_t LikeUsRewardMoney = 0;
    float CarUpgradeMoneyA = 0;
    float CarUpgradeMoneyB = 0;
    float GhostExpA = 0;
    float GhostExpB = 0;
    int32_t CurrentMaxGhostLevel = 0;
    float TunePartUnlockPriceA = 0;
    float TunePartUnlockPriceB = 0;
    int32_t MaxCountAdForTuning = 0;
    int32_t MaxCountAdForRacing = 0;
    int32_t MaxCountAdForDoubleExp = 0;

    // Floats compare exactly and lists element by element, so a NaN makes even a copy unequal.
    bool operator==(const GamePlayServerConfig&) const = default;
};
// A new field must be named here too, or the JSON form lacks it.
ENGINE_JSON_RECORD(GamePlayServerConfig, Version, MaxOwnedCar, InitGold, InitDiamond, InitFuel, DiamondToGold,
                   FuelForGame, FuelAddForStoryLevel, StoryShowCount, ByFuelCostA, ByFuelCostB, TuneOnePartCostA,
                   TuneOnePartCostB, LookADRewardMoney, ShareRewardMoney, MaxShareOneDay, RateRewardMoney,
                   LikeUsRewardMoney, CarUpgradeMoneyA, CarUpgradeMoneyB, GhostExpA, GhostExpB, CurrentMaxGhostLevel,
                   TunePartUnlockPriceA, TunePartUnlockPriceB, MaxCountAdForTuning, MaxCountAdForRacing,
                   MaxCountAdForDoubleExp)

} // namespace DevAroridi
