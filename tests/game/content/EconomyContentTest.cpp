/*
 * Checks that the economy tables agree with one another and that the price and experience formulas
 * fed by them rise. The level-up reward table is the hub: one test goes from its rows to the
 * things they name, the next goes from the lockable parts back to the rows, and the track test
 * matches row numbers with unlock levels. The tests pass nothing to each other; they all read
 * through Configs(), which the fixture clears around each test. Some rules hold only through two
 * tests together, so a change to one should be weighed against its partner.
 */
#include "tests/game/content/ContentFixture.h"

#include "game/data/CommonUtility.h"

#include <algorithm>
#include <map>
#include <set>

using namespace DevAroridi;

namespace {

// The byte comes from a file and may match no enumerator; such a value falls out of the switch and
// gives false. Without a default label, a compiler that warns about unhandled enumerators can
// point out a new RewardType that is not listed here.
bool IsKnownRewardType(uint8_t type) {
    switch (static_cast<RewardType>(type)) {
    case RewardType::Gold:
    case RewardType::Diamond:
    case RewardType::Fuel:
    case RewardType::BodyPart:
    case RewardType::WheelPart:
    case RewardType::SpoilerPart:
    case RewardType::Title:
    case RewardType::HoodPart:
    case RewardType::UnderLightPart:
    case RewardType::RacingTrack:
    case RewardType::DecalGroup:
    case RewardType::RateAppReward: return true;
    }
    return false;
}

// How many rows of the level-up table reward each parameter of one reward type.
std::map<int32_t, int> RewardedParams(const std::vector<GameReward>& rewards, RewardType type) {
    // A parameter that no row rewards gets no entry at all, so callers must ask count() before
    // at(), which would throw. Rows with parameters 3, 3 and 5 give {3: 2, 5: 1}; size() is then
    // 2, the number of distinct parameters and not of rows.
    std::map<int32_t, int> counts;
    for (const GameReward& r : rewards)
        if (r.GetRewardType() == type) ++counts[r.RewardParam];
    return counts;
}

} // namespace

TEST_F(ContentTest, GamePlayConfigLetsANewPlayerStart) {
    const GamePlayServerConfig& game = Configs().GetGamePlayConfig();
    ASSERT_EQ(game.Version.size(), 3u);
    for (int32_t n : game.Version) EXPECT_GE(n, 0);
    // The first car is bought with the starting gold.
    EXPECT_GE(game.InitGold, Configs().GetCarListConfig().front().price);
    EXPECT_GE(game.MaxOwnedCar, 1);
    EXPECT_GT(game.FuelForGame, 0);
    EXPECT_GE(game.InitFuel, game.FuelForGame); // a full tank pays for at least one race
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(game.LookADRewardMoney.empty());
    for (float gold : game.LookADRewardMoney) EXPECT_GT(gold, 0);
    EXPECT_GT(game.RateRewardMoney, 0);
    EXPECT_GT(game.MaxCountAdForTuning, 0);
    EXPECT_GT(game.MaxCountAdForRacing, 0);
    // The ghost level may equal the car level ceiling but not exceed it; the curve test below
    // walks the levels under that same ceiling.
    EXPECT_GE(game.CurrentMaxGhostLevel, 1);
    EXPECT_LE(game.CurrentMaxGhostLevel, CommonUtility::GetCurrentMaxCarLevel());
}

// Prices and experience, through the game's own formulas, rise step by step.
TEST_F(ContentTest, PriceAndExperienceCurvesRise) {
    const GamePlayServerConfig& game = Configs().GetGamePlayConfig();
    const int top = CommonUtility::GetCurrentMaxCarLevel();
    for (int level = 0; level < top; ++level) {
        SCOPED_TRACE(level);
        EXPECT_GT(CommonUtility::GetTunePrice(level, TuneType::Wheel, game), 0u);
        EXPECT_GT(CommonUtility::GetCarUpgradeMoney(level, game), 0u);
        EXPECT_GT(CommonUtility::GetGhostNextLevelExp(level, game), 0);
        // Level 0 has no level before it to compare with.
        if (level == 0) continue;
        // The comparison is strict, so two neighbouring levels at the same price fail.
        EXPECT_GT(CommonUtility::GetTunePrice(level, TuneType::Wheel, game),
                  CommonUtility::GetTunePrice(level - 1, TuneType::Wheel, game));
        EXPECT_GT(CommonUtility::GetCarUpgradeMoney(level, game), CommonUtility::GetCarUpgradeMoney(level - 1, game));
        // Experience has to rise only up to and including the current maximum ghost level. With a
        // maximum of 5, level 5 is compared with 4, while level 6 merely has to be positive.
        if (level <= game.CurrentMaxGhostLevel) {
            EXPECT_GT(CommonUtility::GetGhostNextLevelExp(level, game),
                      CommonUtility::GetGhostNextLevelExp(level - 1, game));
        }
    }
    // Arguments 0 to 4 give five prices and four comparisons.
    for (int bought = 0; bought < 5; ++bought) {
        EXPECT_GT(CommonUtility::GetBuyFuelPrice(bought, game), 0u);
        if (bought > 0) {
            EXPECT_GT(CommonUtility::GetBuyFuelPrice(bought, game), CommonUtility::GetBuyFuelPrice(bought - 1, game));
        }
    }
    // A beginner pays less fuel per race, but still something.
    CarBaseData rookie, veteran;
    // The ghost level is the only field set differently, so the gap in fuel cost comes from the
    // level alone.
    veteran.GhostLevel = 10;
    EXPECT_GT(CommonUtility::GetFuelCostForGame(rookie, game), 0);
    EXPECT_LT(CommonUtility::GetFuelCostForGame(rookie, game), CommonUtility::GetFuelCostForGame(veteran, game));
}

TEST_F(ContentTest, RaceRewardsGrowFromMinimumToMaximum) {
    const MatchExpAndGoldRewardConfig& r = Configs().GetMatchExpAndGoldReward();
    // Each range needs a lower end above zero and an upper end strictly above it, which makes the
    // upper end positive too. A range from 50 to 50 fails.
    EXPECT_GT(r.GhostWinMinExp, 0);
    EXPECT_GT(r.GhostWinMaxExp, r.GhostWinMinExp);
    EXPECT_GT(r.WinGhostRewardGoldMin, 0);
    EXPECT_GT(r.WinGhostRewardGoldMax, r.WinGhostRewardGoldMin);
    EXPECT_GT(r.MedalRewardMin, 0);
    EXPECT_GT(r.MedalRewardMax, r.MedalRewardMin);
    EXPECT_GT(r.RankingRewardGoldMin, 0);
    EXPECT_GT(r.RankingRewardGoldMax, r.RankingRewardGoldMin);
    EXPECT_GT(r.RankingRewardExpMin, 0);
    EXPECT_GT(r.RankingRewardExpMax, r.RankingRewardExpMin);
}

TEST_F(ContentTest, LevelUpRewardsAreNumberedAndNameRealThings) {
    const auto& rewards = Configs().GetAllGhostLevelUpRewards();
    ASSERT_FALSE(rewards.empty());
    const auto& wheels = Configs().GetWheelConfigs();
    const auto& custom = Configs().GetCustomWheelsList();
    const size_t tracks = Configs().GetStandardLevelConfigs().size();
    const size_t decalGroups = Configs().GetDecalGroups().size();
    // SIZE_MAX lets the first car's count replace the start value. With cars of 4 and 6 spoilers
    // the minimum is 4, so rewards 1 to 3 pass and 4 fails, because the first car has no part at
    // that position.
    size_t spoilers = SIZE_MAX, hoods = SIZE_MAX; // the fewest any model has: part rewards apply to every car
    for (const CarItem& item : Configs().GetCarListConfig()) {
        const CarData& car = Configs().GetCarConfig(item.carConfigName);
        spoilers = std::min(spoilers, car.SpoilerPartsConfig.size());
        hoods = std::min(hoods, car.HoodPartsConfig.size());
    }
    for (size_t k = 0; k < rewards.size(); ++k) {
        const GameReward& r = rewards[k];
        SCOPED_TRACE(r.RewardDesc);
        // A row's index must be its position from 0. The track test relies on this when it takes
        // index + 1 as the level: row 0 belongs to level 1.
        EXPECT_EQ(r.index, static_cast<int32_t>(k));
        // An unknown type must stop here, or it would reach the default branch below and pass with
        // any positive parameter. The int() prints the byte as a number instead of a character.
        ASSERT_TRUE(IsKnownRewardType(r.RewardType)) << int(r.RewardType);
        switch (r.GetRewardType()) {
        case RewardType::WheelPart:
            // Wheels are looked up by key, whereas spoilers, hoods, tracks and decal groups are
            // positions bounded by a list's length.
            EXPECT_TRUE(wheels.count(r.RewardParam));
            EXPECT_NE(std::find(custom.begin(), custom.end(), r.RewardParam), custom.end())
                << "a rewarded wheel the tuning screen never offers";
            break;
        case RewardType::SpoilerPart:
            EXPECT_GE(r.RewardParam, 1); // 0 is the stock part every car has
            // A negative parameter becomes a huge size_t and fails here as well.
            EXPECT_LT(static_cast<size_t>(r.RewardParam), spoilers);
            break;
        case RewardType::HoodPart:
            EXPECT_GE(r.RewardParam, 1);
            EXPECT_LT(static_cast<size_t>(r.RewardParam), hoods);
            break;
        // The next test asks for the unlock level of this same parameter 1.
        case RewardType::UnderLightPart: EXPECT_EQ(r.RewardParam, 1); break;
        case RewardType::RacingTrack:
            EXPECT_GE(r.RewardParam, 1); // track 0 is open from the start
            EXPECT_LT(static_cast<size_t>(r.RewardParam), tracks);
            break;
        case RewardType::DecalGroup:
            EXPECT_GE(r.RewardParam, 1); // group 0 is free
            EXPECT_LT(static_cast<size_t>(r.RewardParam), decalGroups);
            break;
        // Gold, Diamond, Fuel, BodyPart, Title and RateAppReward end up here; their parameter is
        // not looked up in any table.
        default: EXPECT_GT(r.RewardParam, 0) << "an amount"; break;
        }
    }
}

// Everything the tuning and decal screens offer for unlocking comes with some level, exactly
// once; a part missing from the table would show "unlocks at level 102" at a level-101 price.
TEST_F(ContentTest, EveryLockedPartUnlocksAtExactlyOneLevel) {
    const auto& rewards = Configs().GetAllGhostLevelUpRewards();
    const int top = CommonUtility::GetCurrentMaxCarLevel();
    const auto wheels = RewardedParams(rewards, RewardType::WheelPart);
    for (int32_t wheel : Configs().GetCustomWheelsList()) {
        // A wheel without a row counts as 0 and one rewarded twice as 2; both fail.
        EXPECT_EQ(wheels.count(wheel) ? wheels.at(wheel) : 0, 1) << "wheel " << wheel;
        // The count shows that a row exists; this asks whether the game's own lookup puts it at a
        // level within the ceiling.
        EXPECT_LE(CommonUtility::GetTunePartUnlockLevel(TuneType::Wheel, wheel), top) << "wheel " << wheel;
    }
    // Here the largest count matters, so that a part found on a single car is covered too. With 4
    // and 6 spoilers, positions 4 and 5 would be required here yet refused by the previous test,
    // so the two together hold the cars to equal numbers of parts.
    size_t spoilers = 0, hoods = 0;
    for (const CarItem& item : Configs().GetCarListConfig()) {
        spoilers = std::max(spoilers, Configs().GetCarConfig(item.carConfigName).SpoilerPartsConfig.size());
        hoods = std::max(hoods, Configs().GetCarConfig(item.carConfigName).HoodPartsConfig.size());
    }
    const auto spoilerRewards = RewardedParams(rewards, RewardType::SpoilerPart);
    for (int32_t s = 1; s < static_cast<int32_t>(spoilers); ++s) {
        EXPECT_EQ(spoilerRewards.count(s) ? spoilerRewards.at(s) : 0, 1) << "spoiler " << s;
        EXPECT_LE(CommonUtility::GetTunePartUnlockLevel(TuneType::Spoiler, s), top) << "spoiler " << s;
    }
    const auto hoodRewards = RewardedParams(rewards, RewardType::HoodPart);
    for (int32_t h = 1; h < static_cast<int32_t>(hoods); ++h)
        EXPECT_EQ(hoodRewards.count(h) ? hoodRewards.at(h) : 0, 1) << "hood " << h;
    EXPECT_EQ(RewardedParams(rewards, RewardType::UnderLightPart).size(), 1u);
    EXPECT_LE(CommonUtility::GetTunePartUnlockLevel(TuneType::UnderLight, 1), top);
    const auto decalRewards = RewardedParams(rewards, RewardType::DecalGroup);
    for (const DecalGroup& group : Configs().GetDecalGroups()) {
        // The previous test refuses parameter 0, so group 0 can have no reward row and would count
        // as 0.
        if (group.GroupIndex == 0) continue;
        EXPECT_EQ(decalRewards.count(group.GroupIndex) ? decalRewards.at(group.GroupIndex) : 0, 1)
            << "decal group " << int(group.GroupIndex);
        EXPECT_LE(CommonUtility::GetTunePartUnlockLevel(static_cast<int32_t>(RewardType::DecalGroup), group.GroupIndex),
                  top);
    }
}

TEST_F(ContentTest, TracksOpenInOrderWithinTheLevelTable) {
    const auto& levels = Configs().GetStandardLevelConfigs();
    const auto& rewards = Configs().GetAllGhostLevelUpRewards();
    const GamePlayServerConfig& game = Configs().GetGamePlayConfig();
    const size_t patterns = Configs().GetNpcCarDistribution().size();
    // levels[0] is read just below, and the comparisons with the previous track need a second row
    // to run at all.
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels[0].UnlockCarLevel, 0); // the first track is open to a new car
    EXPECT_EQ(levels[0].AdvancedUnlockPrice, 0);
    std::set<std::string> names, icons;
    // Filled during the walk, so a reverse row placed before its forward row finds nothing and
    // fails.
    std::set<int32_t> forwardScenes;
    for (size_t t = 0; t < levels.size(); ++t) {
        const LevelData& level = levels[t];
        SCOPED_TRACE(level.LevelName);
        if (!level.IsReverse) {
            // The position counts reverse rows too: in the order forward, reverse, forward, the
            // forward rows need scenes 2 and 4.
            EXPECT_EQ(level.SceneIndex, static_cast<int32_t>(t) + 2); // 0 is the loader, 1 the garage
            forwardScenes.insert(level.SceneIndex);
        } else {
            // A reverse row drives a scene of an earlier forward row the other way round.
            EXPECT_TRUE(forwardScenes.count(level.SceneIndex)) << "scene " << level.SceneIndex;
        }
        // insert() returns false in second for a value already present, which exposes a repeated
        // name.
        EXPECT_TRUE(names.insert(level.LevelName).second);
        EXPECT_TRUE(icons.insert(level.LevelIconName).second);
        EXPECT_FALSE(level.LevelIconName.empty());
        EXPECT_GE(level.LineIndex, 0);
        EXPECT_GE(level.Time, 60);
        EXPECT_GE(level.GameStartCheckPointIndex, 0);
        EXPECT_NE(level.GameStartCheckPointIndex, level.GameEndCheckPointIndex);
        EXPECT_GE(level.npcCarDistribution, 0);
        EXPECT_LT(static_cast<size_t>(level.npcCarDistribution), patterns);
        EXPECT_LE(level.UnlockCarLevel, game.CurrentMaxGhostLevel);
        // Level n is opened by row n - 1, so a table of 30 rows reaches level 30 and no further.
        EXPECT_LE(level.UnlockCarLevel, static_cast<int32_t>(rewards.size()));
        // The first track has neither a predecessor nor a reward row.
        if (t == 0) continue;
        EXPECT_GT(level.UnlockCarLevel, levels[t - 1].UnlockCarLevel);
        EXPECT_GT(level.AdvancedUnlockPrice, levels[t - 1].AdvancedUnlockPrice);
        // The level-up reward that opens the track is the one for its unlock level.
        int opened = 0;
        // All rows are scanned, not just the one expected, so that a second row opening the same
        // track is counted. A track with unlock level 5 needs its single row at index 4.
        for (const GameReward& r : rewards) {
            if (r.GetRewardType() != RewardType::RacingTrack || r.RewardParam != static_cast<int32_t>(t)) continue;
            ++opened;
            EXPECT_EQ(r.index + 1, level.UnlockCarLevel);
        }
        EXPECT_EQ(opened, 1);
    }
}

// The tables no screen reads still hold consistent rows.
TEST_F(ContentTest, StoryAndSpareTablesReferToRealThings) {
    const size_t cars = Configs().GetCarListConfig().size();
    const auto& wheels = Configs().GetWheelConfigs();
    for (const StoryData& story : Configs().GetStoryConfigs()) {
        SCOPED_TRACE(story.StoryDesc);
        // Without rivals the inner loop would check nothing and the story would pass unnoticed.
        ASSERT_FALSE(story.storyRivals.empty());
        for (const StoryRival& rival : story.storyRivals) {
            EXPECT_GE(rival.carIndex, 0);
            EXPECT_LT(static_cast<size_t>(rival.carIndex), cars);
            EXPECT_TRUE(wheels.count(rival.usedWheel));
            EXPECT_FALSE(rival.rivalName.empty());
        }
        // Scenes 0 and 1 are not tracks, as in the track test above.
        EXPECT_GE(story.levelData.SceneIndex, 2);
        EXPECT_GT(story.WinExp, story.LoseExp);
    }
    for (const StoryAdditionalReward& extra : Configs().GetStoryAddReward()) {
        // Only the type and the sign are checked; the parameter is not matched with a table as for
        // the level-up rows.
        EXPECT_TRUE(IsKnownRewardType(extra.Reward.RewardType));
        EXPECT_GT(extra.Reward.RewardParam, 0);
    }
    for (const LevelUpExpConfig& curve : Configs().GetLevelUpExpConfigs()) {
        EXPECT_GT(curve.A, 0);
        EXPECT_GT(curve.B, 0);
        EXPECT_GT(curve.MaxExpAtLevel, 0);
    }
    const auto& colors = Configs().GetAllCarColors();
    for (size_t i = 0; i < colors.size(); ++i) {
        // A colour's index must equal its place in the list, starting at 0.
        EXPECT_EQ(colors[i].index, static_cast<int32_t>(i));
        for (int32_t channel : {colors[i].R, colors[i].G, colors[i].B}) {
            EXPECT_GE(channel, 0);
            EXPECT_LE(channel, 255);
        }
    }
}
