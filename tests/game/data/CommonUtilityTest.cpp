/*
 * Pins down the game's formulas for prices, fuel, rewards, unlocks and elapsed time with worked
 * numbers. The first groups pass configuration structs built in memory, so each formula is checked
 * apart from file loading. The last fixture writes small JSON tables and calls the overloads that
 * look their configuration up themselves. The reward preview record, the configuration manager and
 * the game clock are shared by the whole process, so the tests that touch them overwrite or reset
 * them to stay independent of run order.
 */
#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GameClock.h"
#include "tests/game/data/DataFolderTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace DevAroridi;

namespace {

// The result expected when a price outgrows its 32-bit return value: it saturates instead of
// wrapping.
constexpr uint32_t kMaxU32 = std::numeric_limits<uint32_t>::max();

CarBaseData CarAtLevel(uint8_t ghostLevel) {
    CarBaseData car;
    car.GhostLevel = ghostLevel;
    return car;
}

// Makes one car per level, in the given order; an empty list gives a player without cars.
PlayerData PlayerWithCarLevels(std::initializer_list<uint8_t> levels) {
    PlayerData player;
    for (uint8_t level : levels) {
        PlayerCarData car;
        car.playerCarBaseData.GhostLevel = level;
        player.OwnCars.push_back(car);
    }
    return player;
}

// Each curve has its own coefficients, so a formula that reads another curve's fields fails.
GamePlayServerConfig Curves() {
    GamePlayServerConfig c;
    c.TuneOnePartCostA = 2;
    c.TuneOnePartCostB = 10;
    c.CarUpgradeMoneyA = 3;
    c.CarUpgradeMoneyB = 5;
    c.ByFuelCostA = 2;
    c.ByFuelCostB = 50;
    c.GhostExpA = 2;
    c.GhostExpB = 10;
    // Caps the experience curve: from level 5 on it stays at (5 + 1)^2 x 10 = 360.
    c.CurrentMaxGhostLevel = 5;
    return c;
}

} // namespace

// --- Price curves: trunc(pow(...) x factor) in double precision ---

struct CurveCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold no
    // spaces or punctuation.
    const char* name;
    // For the tuning price, a is the exponent and b the factor: (level + 1)^a x b.
    float a, b;
    int32_t level;
    uint32_t expected;
};

class TunePriceCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(TunePriceCurve, IsPowLevelPlusOneTimesFactorTruncated) {
    const CurveCase& c = GetParam();
    GamePlayServerConfig config;
    config.TuneOnePartCostA = c.a;
    config.TuneOnePartCostB = c.b;
    EXPECT_EQ(CommonUtility::GetTunePrice(c.level, TuneType::Wheel, config), c.expected);
    // The kind of tuning does not change the price.
    EXPECT_EQ(CommonUtility::GetTunePrice(c.level, TuneType::Decal, config), c.expected);
}

// Level 2 gives 3^2 x 10 = 90, and level 0 still costs the plain factor because 1 to any power is
// 1. The last two cases leave the unsigned range on either side: -90 becomes 0, and 10^40 becomes
// the largest value.
INSTANTIATE_TEST_SUITE_P(Cases, TunePriceCurve,
                         ::testing::Values(CurveCase{"level2", 2, 10, 2, 90}, CurveCase{"level0", 2, 10, 0, 10},
                                           CurveCase{"fractionDropped", 0.5f, 10, 1, 14},   // sqrt(2) x 10 = 14.14
                                           CurveCase{"fractionalExponent", 1.5f, 3, 3, 24}, // 4^1.5 = 8
                                           CurveCase{"negativeFactorGivesZero", 2, -10, 2, 0},
                                           CurveCase{"hugeSaturates", 40, 1, 9, kMaxU32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommonUtilityCurves, EachCurveReadsItsOwnCoefficients) {
    const GamePlayServerConfig config = Curves();
    EXPECT_EQ(CommonUtility::GetTunePrice(2, TuneType::Paint, config), 90u); // 3^2 x 10
    EXPECT_EQ(CommonUtility::GetCarUpgradeMoney(2, config), 135u);           // 3^3 x 5
    EXPECT_EQ(CommonUtility::GetCarUpgradeMoney(0, config), 5u);
    // Fuel swaps the roles: coefficient A is the base and the count plus one is the exponent, so
    // the price doubles with each step here. Using the form of the other curves, (0 + 1)^2 x 50,
    // would give 50 instead of 100.
    EXPECT_EQ(CommonUtility::GetBuyFuelPrice(0, config), 100u); // 2^1 x 50
    EXPECT_EQ(CommonUtility::GetBuyFuelPrice(1, config), 200u);
    EXPECT_EQ(CommonUtility::GetBuyFuelPrice(2, config), 400u);
}

TEST(CommonUtilityCurves, ExperienceCurveStopsRisingAtTheTopLevel) {
    const GamePlayServerConfig config = Curves(); // (min(level, 5) + 1)^2 x 10
    struct {
        int32_t level;
        int32_t expected;
    } cases[] = {
        {0, 10}, {1, 40}, {4, 250}, {5, 360}, {6, 360}, {100, 360},
    };
    // The level goes into the failure message because the cases share one assertion.
    for (const auto& c : cases) EXPECT_EQ(CommonUtility::GetGhostNextLevelExp(c.level, config), c.expected) << c.level;
}

// --- Fuel a race costs ---

TEST(CommonUtilityFuel, BeginnerDiscountUpToAndIncludingTheRookieLevel) {
    // Up to level 2 a race costs six tenths of the configured fuel, plus 0.1 before truncation.
    // The 0.1 guards against a product just short of a whole number, yet is too small to put a
    // price on a race that costs 0. The result is a byte, so 1000 is held at 255 and -5 at 0.
    struct {
        int32_t fuelForGame;
        uint8_t level;
        uint8_t expected;
    } cases[] = {
        {10, 0, 6}, {10, 1, 6}, {10, 2, 6},     {10, 3, 10}, {10, 30, 10}, {7, 1, 4}, // trunc(4.2 + 0.1)
        {7, 3, 7},  {0, 0, 0},  {1000, 5, 255},                                       // more than a byte holds
        {-5, 5, 0},
    };
    for (const auto& c : cases) {
        GamePlayServerConfig config;
        config.FuelForGame = c.fuelForGame;
        EXPECT_EQ(CommonUtility::GetFuelCostForGame(CarAtLevel(c.level), config), c.expected)
            << "FuelForGame " << c.fuelForGame << " at level " << int(c.level);
    }
}

// --- Race-reward preview ---

TEST(CommonUtilityRewards, LevelFactorFallsFromOneToZeroAtLevel31) {
    // The factor is 1 - level / 31, held at zero from level 31 on. At level 15 it is 16/31, the
    // weight the minimum carries in the reward cases below; the maximum gets the remaining 15/31.
    EXPECT_FLOAT_EQ(CommonUtility::GetLerp(0), 1.0f);
    EXPECT_FLOAT_EQ(CommonUtility::GetLerp(15), 1.0f - 15.0f / 31.0f);
    EXPECT_FLOAT_EQ(CommonUtility::GetLerp(31), 0.0f);
    EXPECT_FLOAT_EQ(CommonUtility::GetLerp(40), 0.0f);
    EXPECT_FLOAT_EQ(CommonUtility::GetLerp(255), 0.0f);
}

// A win is paid by the rival's level and a loss by the player's own, so the cases give the two
// different values to show which one was used.
struct FinishCase {
    const char* name;
    bool win;
    uint8_t myLevel, rivalLevel;
    int32_t exp;
    uint32_t gold, fans;
};

class GameFinishReward : public ::testing::TestWithParam<FinishCase> {
protected:
    static MatchExpAndGoldRewardConfig Config() {
        MatchExpAndGoldRewardConfig c;
        // The experience range spans 31, one point per level, which makes the expected values easy
        // to check: level 15 pays 10 + 15 = 25.
        c.GhostWinMinExp = 10;
        c.GhostWinMaxExp = 41;
        c.WinGhostRewardGoldMin = 31;
        c.WinGhostRewardGoldMax = 300;
        c.MedalRewardMin = 2;
        c.MedalRewardMax = 20;
        return c;
    }
};

TEST_P(GameFinishReward, Preview) {
    const FinishCase& c = GetParam();
    // Leftovers of an earlier preview must not survive.
    CommonUtility::gameFinshiReward = {999, 999, 999};
    // The 7 and the 3 are the same in each case, so the expected values vary with the result and
    // the two levels alone.
    const auto& r = CommonUtility::GetGameFinishReward(c.win, c.myLevel, 7, c.rivalLevel, 3, Config());
    EXPECT_EQ(r.addExp, c.exp);
    EXPECT_EQ(r.addGold, c.gold);
    EXPECT_EQ(r.addFansCount, c.fans);
}

// Fans follow the same blend: 15/31 x 20 + 16/31 x 2 + 0.5 = 11.2, cut to 11. Levels 31 and 40 pay
// alike because the factor has reached zero. In the last case the minima 10 and 31 halve to 5 and
// 15, dropping the remainder, and the rival's level 40 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFinishReward,
    ::testing::Values(FinishCase{"winAgainstLevel0GivesMinima", true, 20, 0, 10, 31, 2},
                      FinishCase{"winAgainstLevel31GivesMaxima", true, 0, 31, 41, 300, 20},
                      FinishCase{"winAgainstLevel40GivesMaxima", true, 0, 40, 41, 300, 20},
                      // 15/31 x 41 + 16/31 x 10 + 0.5 = 25.5; gold 15/31 x 300 + 16/31 x 31 + 0.5 = 161.66
                      FinishCase{"winInBetweenRoundsToNearest", true, 0, 15, 25, 161, 11},
                      // A loss pays at the player's own level: exp 25 / 2 = 12, gold 161 >> 1 = 80, no fans.
                      FinishCase{"lossHalvesAtOwnLevel", false, 15, 0, 12, 80, 0},
                      FinishCase{"lossAtLevel0HalvesMinima", false, 0, 40, 5, 15, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A caller that wants to keep a preview must copy it, since the returned reference shows the
// newest result.
TEST(CommonUtilityRewards, PreviewIsOneSharedRecordOverwrittenByEachCall) {
    MatchExpAndGoldRewardConfig config;
    config.GhostWinMinExp = 10;
    config.GhostWinMaxExp = 40;
    auto& first = CommonUtility::GetGameFinishReward(true, 0, 0, 0, 0, config);
    EXPECT_EQ(first.addExp, 10);
    auto& second = CommonUtility::GetGameFinishReward(true, 0, 0, 31, 0, config);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, &CommonUtility::gameFinshiReward);
    // Read through the first reference, which said 10 before the second call.
    EXPECT_EQ(first.addExp, 40);
}

// Both rewards fall in a straight line from the maximum at rank 0 to the minimum at rank = count.
// Rank 1 of 4 gives 0.75 x 1000 + 0.25 x 100 = 775 coins. A negative rank or a count of zero or
// less pays nothing, not even the minimum.
TEST(CommonUtilityRewards, DailyRankingReward) {
    MatchExpAndGoldRewardConfig config;
    config.RankingRewardGoldMin = 100;
    config.RankingRewardGoldMax = 1000;
    config.RankingRewardExpMin = 0;
    config.RankingRewardExpMax = 10;
    struct {
        int32_t rank, count;
        uint32_t coin, exp;
    } cases[] = {
        {0, 10, 1000, 10},                 // first place: the maxima
        {10, 10, 100, 0},                  // rank equal to the count: the minima
        {20, 10, 100, 0},                  // beyond the count
        {5, 10, 550, 5},   {1, 4, 775, 7}, // exp 7.5: no rounding up
        {-1, 10, 0, 0},                    // not ranked
        {0, 0, 0, 0},                      // an empty ranking
        {3, -2, 0, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so the zero rows pass only if the function really
        // writes zeros.
        uint32_t coin = 12345, exp = 12345;
        CommonUtility::GetDailyReward(c.rank, c.count, coin, exp, config);
        EXPECT_EQ(coin, c.coin) << c.rank << "/" << c.count;
        EXPECT_EQ(exp, c.exp) << c.rank << "/" << c.count;
    }
}

TEST(CommonUtilityRewards, CoinVideoScalesWithTheBestCarAndRoundsDownToTens) {
    GamePlayServerConfig config;
    // The video number picks the entry, so 0 to 2 are valid and other numbers pay nothing. The 95
    // is deliberately no multiple of ten, which makes the rounding visible.
    config.LookADRewardMoney = {95, 100, 100};
    // The best car's level sets the factor: 1 at level 0, 2 at level 16, 3 at level 32 and above.
    // Having no cars is not the same as having one at level 0: the first pays 0, the second 90.
    struct {
        std::initializer_list<uint8_t> levels;
        int32_t video;
        uint32_t expected;
    } cases[] = {
        {{}, 0, 0},           // no cars
        {{0}, 0, 90},         // trunc(9.5) x 10
        {{16}, 1, 200},       // factor 2
        {{3, 16, 5}, 1, 200}, // the best car counts
        {{32}, 2, 300},       // factor 3
        {{60}, 2, 300},       // no more than 3
        {{0}, 3, 0},          // past the day's videos
        {{0}, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtility::GetVideoRewardCoin(c.video, PlayerWithCarLevels(c.levels), config), c.expected)
            << "video " << c.video;
    }
}

// --- Levels and upgrades ---

TEST(CommonUtilityLevels, PartKindToRewardType) {
    // The positive results are the numbers that appear as RewardType in the level-up table. Kinds
    // that cannot be unlocked give -1, and so does a value outside the enumeration.
    struct {
        TuneType type;
        int32_t expected;
    } cases[] = {
        {TuneType::Paint, -1},           {TuneType::Wheel, 4},
        {TuneType::Spoiler, 5},          {TuneType::Hood, 8},
        {TuneType::UnderLight, 9},       {TuneType::IsAT, -1},
        {TuneType::WheelHubPaint, -1},   {TuneType::Decal, -1},
        {TuneType::CarBody, 3},          {TuneType::UnderLightColor, -1},
        {static_cast<TuneType>(42), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtility::TunePartToRewardType(c.type), c.expected) << int(c.type);
}

TEST(CommonUtilityLevels, CarCanUpgradeBelowBothItsLevelAndTheMaximum) {
    // Both limits are strict. Four steps at level 9 may go on because 4 is below the maximum of 5;
    // five may not, although the car's level would allow it. Three steps at level 3 are stopped by
    // the car's level.
    CarPowerAndHandleConfig config;
    config.MaxPowerAndHandleLevel = 5;
    struct {
        uint8_t steps, ghostLevel;
        bool expected;
    } cases[] = {
        {0, 1, true}, {2, 3, true},  {3, 3, false}, {4, 3, false},
        {4, 9, true}, {5, 9, false}, {6, 9, false}, {0, 0, false},
    };
    for (const auto& c : cases) {
        CarBaseData car = CarAtLevel(c.ghostLevel);
        car.PowerAndHandleLevel = c.steps;
        EXPECT_EQ(CommonUtility::CarCanUpgrade(car, config), c.expected)
            << int(c.steps) << " steps at level " << int(c.ghostLevel);
    }
}

TEST(CommonUtilityLevels, HighestOwnedGhostLevel) {
    // No cars gives 0, the same answer as cars that are all at level 0. In the next check the
    // highest value sits in the middle, so taking the first or last car would fail.
    EXPECT_EQ(CommonUtility::GetOwnedCarsMaxGhostLevel(PlayerData{}), 0);
    EXPECT_EQ(CommonUtility::GetOwnedCarsMaxGhostLevel(PlayerWithCarLevels({3, 7, 5})), 7);
}

// --- Minutes since 2016 on the game clock ---

class ElapsedMinutes : public ::testing::Test {
protected:
    // The clock is static, so a fixed time left in place would reach the tests that run
    // afterwards.
    void TearDown() override { GameClock::UseSystemClock(); }
    static void SetUnix(int64_t seconds) { GameClock::Set(GameClock::TimePoint{std::chrono::seconds(seconds)}); }
};

TEST_F(ElapsedMinutes, CountsWholeMinutesFrom2016Utc) {
    constexpr int64_t start = 1451606400; // 2016-01-01 00:00:00 UTC
    // Seconds short of a full minute are dropped: 59 gives 0 and 60 gives 1. The result is
    // unsigned, so times before the start are held at 0 instead of wrapping to a huge count.
    struct {
        int64_t unix;
        uint32_t expected;
    } cases[] = {
        {start, 0},
        {start + 59, 0},
        {start + 60, 1},
        {start + 86400, 1440},
        {1709214359, 4293465}, // 2024-02-29 13:45:59
        {start - 60, 0},       // a clock before 2016
        {0, 0},
    };
    for (const auto& c : cases) {
        SetUnix(c.unix);
        EXPECT_EQ(CommonUtility::GetElapsedMinutesSince2016(), c.expected) << c.unix;
    }
}

TEST_F(ElapsedMinutes, LocalTimeZoneDoesNotMatter) {
    // One hour after the start, on a clock set eight hours ahead of UTC. Counting in local time
    // would give 540 minutes.
    GameClock::Set(GameClock::TimePoint{std::chrono::seconds(1451606400 + 3600)}, std::chrono::hours(8));
    EXPECT_EQ(CommonUtility::GetElapsedMinutesSince2016(), 60u);
}

// --- Rules that read the game's configuration ---

class CommonUtilityConfigTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The manager is a single shared instance, so tables loaded by an earlier test have to go
        // before the files below can be read.
        ConfigFileManager::Instance().Clear();
        Write("Configs/GamePlayConfig.json", R"({
            "FuelForGame": 10, "ByFuelCostA": 3, "ByFuelCostB": 20,
            "TuneOnePartCostA": 2, "TuneOnePartCostB": 7,
            "TunePartUnlockPriceA": 2, "TunePartUnlockPriceB": 3,
            "LookADRewardMoney": [95, 200]
        })");
        Write("Configs/Reward/MatchExpAndGoldRewardConfig.json", R"({
            "RankingRewardGoldMin": 10, "RankingRewardGoldMax": 110,
            "RankingRewardExpMin": 1, "RankingRewardExpMax": 5
        })");
        // Row k rewards level k + 1. Wheel 7 appears twice: the first row counts.
        Write("Configs/Reward/GhostLevelUpReward.json", R"([
            {"index": 0, "RewardType": 4, "RewardParam": 7},
            {"index": 1, "RewardType": 5, "RewardParam": 2},
            {"index": 2, "RewardType": 4, "RewardParam": 3},
            {"index": 3, "RewardType": 0, "RewardParam": 500},
            {"index": 4, "RewardType": 4, "RewardParam": 7}
        ])");
        // Tracks are addressed by position: track 1 is "t1", which needs car level 4 and costs
        // 1500.
        Write("Configs/MatchConfig/StandardLevelConfig.json", R"([
            {"LevelName": "t0", "UnlockCarLevel": 0, "AdvancedUnlockPrice": 0},
            {"LevelName": "t1", "UnlockCarLevel": 4, "AdvancedUnlockPrice": 1500}
        ])");
        Write("Configs/CarConfig/PlayerCar/CarList.json", R"([
            {"carIndex": 0, "carConfigName": "A", "price": 0},
            {"carIndex": 1, "carConfigName": "B", "price": 25000}
        ])");
    }
    void TearDown() override {
        // Keeps these tables from answering for the tests that follow.
        ConfigFileManager::Instance().Clear();
        DataFolderTest::TearDown();
    }
};

// These overloads take no configuration argument, so the expected numbers prove that the values
// came from the files written in SetUp.
TEST_F(CommonUtilityConfigTest, PricesAndCostsReadTheGamePlayConfig) {
    EXPECT_EQ(CommonUtility::GetTunePrice(1, TuneType::Hood), 28u);   // 2^2 x 7
    EXPECT_EQ(CommonUtility::GetBuyFuelPrice(1, PlayerData{}), 180u); // 3^2 x 20
    EXPECT_EQ(CommonUtility::GetFuelCostForGame(CarAtLevel(2)), 6);
    EXPECT_EQ(CommonUtility::GetFuelCostForGame(CarAtLevel(3)), 10);
    EXPECT_EQ(CommonUtility::GetVideoRewardCoin(0, PlayerWithCarLevels({0})), 90u);
    // Entry 1 is 200, and a best car at level 16 doubles it.
    EXPECT_EQ(CommonUtility::GetVideoRewardCoin(1, PlayerWithCarLevels({16})), 400u);
    uint32_t coin = 0, exp = 0;
    // Rank 0 gets the maxima of the reward file, 110 and 5.
    CommonUtility::GetDailyReward(0, 4, coin, exp);
    EXPECT_EQ(coin, 110u);
    EXPECT_EQ(exp, 5u);
}

TEST_F(CommonUtilityConfigTest, UnlockLevelsComeFromTheLevelUpRewards) {
    // The level is the matching row's position plus one: wheel 3 is in row 2, so it unlocks at
    // level 3. Two markers stand for "no level": 101 when the kind can be unlocked but no row
    // names the part, 100 when the kind has no unlocks.
    struct {
        TuneType type;
        int32_t part;
        int32_t expected;
    } byKind[] = {
        {TuneType::Wheel, 7, 1}, // first matching row wins
        {TuneType::Wheel, 3, 3},     {TuneType::Spoiler, 2, 2},
        {TuneType::Spoiler, 7, 101}, // the kind has rows, this part has none
        {TuneType::Hood, 0, 101},    // no row of the kind at all
        {TuneType::Paint, 0, 100},   // a kind without unlocks
        {TuneType::Decal, 2, 100},
    };
    for (const auto& c : byKind)
        EXPECT_EQ(CommonUtility::GetTunePartUnlockLevel(c.type, c.part), c.expected) << int(c.type) << "/" << c.part;

    // This overload takes the reward type itself instead of a kind of tuning.
    EXPECT_EQ(CommonUtility::GetTunePartUnlockLevel(4, 3), 3);
    EXPECT_EQ(CommonUtility::GetTunePartUnlockLevel(0, 500), 4); // any reward type can be asked
    // -1 is what TunePartToRewardType gives for kinds without unlocks, so it leads to the same
    // marker, 100.
    EXPECT_EQ(CommonUtility::GetTunePartUnlockLevel(-1, 7), 100);
    EXPECT_EQ(CommonUtility::GetTunePartUnlockLevel(11, 0), 101);
    // Cut to a byte, 260 would be 4, the wheel type, and part 7 would wrongly unlock at level 1.
    // The comparison must see the full number.
    EXPECT_EQ(CommonUtility::GetTunePartUnlockLevel(260, 7), 101); // beyond a byte: no such type
}

TEST_F(CommonUtilityConfigTest, UnlockPricesApplyTheCurveToEveryLevelIncludingTheMarkers) {
    // trunc(level^2 x 3)
    EXPECT_EQ(CommonUtility::GetTunePartUnlockPrice(TuneType::Wheel, 3), 27u);
    // The markers go through the curve as if they were levels: 100^2 x 3 = 30000 and 101^2 x 3 =
    // 30603. Changing a marker therefore changes these prices. Unlike the tuning price, this curve
    // adds no one to the level.
    EXPECT_EQ(CommonUtility::GetTunePartUnlockPrice(TuneType::Paint, 0), 30000u);
    EXPECT_EQ(CommonUtility::GetTunePartUnlockPrice(TuneType::Hood, 0), 30603u);
    EXPECT_EQ(CommonUtility::GetTunePartUnlockPrice(5, 2), 12u);
    EXPECT_EQ(CommonUtility::GetTunePartUnlockPrice(-1, 0), 30000u);
}

TEST_F(CommonUtilityConfigTest, GhostRewardTable) {
    // The highest level equals the number of rows in the reward table, which is five here.
    EXPECT_EQ(CommonUtility::GetCurrentMaxCarLevel(), 5);
    // Level n reads row n - 1. The assertion comes first because the next line dereferences the
    // result, which is empty for levels outside 1 to 5.
    ASSERT_TRUE(CommonUtility::GetGhostReward(1));
    EXPECT_EQ(CommonUtility::GetGhostReward(1)->index, 0);
    ASSERT_TRUE(CommonUtility::GetGhostReward(4));
    EXPECT_EQ(CommonUtility::GetGhostReward(4)->RewardParam, 500);
    ASSERT_TRUE(CommonUtility::GetGhostReward(5));
    EXPECT_EQ(CommonUtility::GetGhostReward(5)->index, 4);
    EXPECT_FALSE(CommonUtility::GetGhostReward(6)); // past the highest level
    EXPECT_FALSE(CommonUtility::GetGhostReward(0));
    EXPECT_FALSE(CommonUtility::GetGhostReward(-3));
}

TEST_F(CommonUtilityConfigTest, CatalogueLookUps) {
    EXPECT_EQ(CommonUtility::GetCarPrice(1), 25000u);
    EXPECT_EQ(CommonUtility::GetUnlockRacingTrackPrice(1), 1500u);
    // The required level itself is enough: 3 is too low for track 1, and 4 opens it.
    EXPECT_FALSE(CommonUtility::IsRaingTrackUnlocked(1, 3));
    EXPECT_TRUE(CommonUtility::IsRaingTrackUnlocked(1, 4));
    EXPECT_TRUE(CommonUtility::IsRaingTrackUnlocked(0, 0));
    // A number that names no entry is an error, not a free price.
    EXPECT_THROW(CommonUtility::GetCarPrice(2), std::out_of_range);
    EXPECT_THROW(CommonUtility::GetCarPrice(-1), std::out_of_range);
    EXPECT_THROW(CommonUtility::GetUnlockRacingTrackPrice(2), std::out_of_range);
    // Level 10 would meet the requirement of either track, so the error comes from the track
    // number alone.
    EXPECT_THROW(CommonUtility::IsRaingTrackUnlocked(-1, 10), std::out_of_range);
}
