/*
 * Reads the game's real configuration files in two ways: through the store's getters, to see that
 * each yields something, and straight into the record types, to compare a file's keys with those
 * the record writes back. Both fixture tests start from a cleared store, so neither leans on what
 * an earlier test loaded. The car list drives a second round in each, because the per-car files
 * are reached through the names it holds. The last test needs no file: it hands the key comparison
 * a small literal and expects a failure.
 */
#include "tests/game/content/ContentFixture.h"

#include <gtest/gtest-spi.h>

#include <functional>
#include <utility>
#include <vector>

using namespace DevAroridi;

// Every configuration file the game reads is there and parses into its record through the
// getter that the game uses; each getter's result is non-empty.
TEST_F(ContentTest, EveryGetterReadsItsFile) {
    ConfigFileManager& c = Configs();
    // Each entry reduces a getter to one number, so a single loop can judge lists, maps and single
    // records alike. For a single record a member stands in, such as the length of Version or
    // GhostWinMaxExp itself. Nothing is read until the loop calls the lambda.
    const std::vector<std::pair<const char*, std::function<size_t()>>> getters = {
        {"AchievementsConfig", [&] { return c.GetAchievementConfigs().size(); }},
        {"GamePlayConfig", [&] { return c.GetGamePlayConfig().Version.size(); }},
        {"WheelsConfig", [&] { return c.GetWheelConfigs().size(); }},
        {"commonWheelFrction", [&] { return c.GetCommonWheelFrictionConfigs().size(); }},
        {"CarList", [&] { return c.GetCarListConfig().size(); }},
        {"PowerAndHandleConfig", [&] { return c.GetCarPowerAndHandleConfig().DeltaPowers.size(); }},
        {"CustomWheelList", [&] { return c.GetCustomWheelsList().size(); }},
        {"GhostLevelUpReward", [&] { return c.GetAllGhostLevelUpRewards().size(); }},
        {"reward type groups", [&] { return c.GetRewardTypeMaps().size(); }},
        {"StandardLevelConfig", [&] { return c.GetStandardLevelConfigs().size(); }},
        {"MatchExpAndGoldRewardConfig",
         [&] { return static_cast<size_t>(c.GetMatchExpAndGoldReward().GhostWinMaxExp); }},
        {"NPCCarConfigs", [&] { return c.GetNPCCarConfigs().size(); }},
        {"NpcCarDistributionConfig", [&] { return c.GetNpcCarDistribution().size(); }},
        {"DecalsConfig", [&] { return c.GetDecalGroups().size(); }},
        {"GameServerConfig", [&] { return c.GetGameServerConfig().ServerDomainName.size(); }},
        {"StringArray", [&] { return c.GetStringArray().size(); }},
        {"storyconfig", [&] { return c.GetStoryConfigs().size(); }},
        {"LevelUpExp", [&] { return c.GetLevelUpExpConfigs().size(); }},
        {"LevelUpAddReward", [&] { return c.GetStoryAddReward().size(); }},
        {"TitlesConfig", [&] { return c.GetAllTitles().size(); }},
        {"CarColorConfig", [&] { return c.GetAllCarColors().size(); }},
        {"RobotNameList", [&] { return c.GetNameList().size(); }},
    };
    for (const auto& [name, get] : getters) {
        SCOPED_TRACE(name);
        // Zero makes a getter that throws fail the size check too, instead of comparing an
        // indeterminate value.
        size_t size = 0;
        EXPECT_NO_THROW(size = get());
        EXPECT_GT(size, 0u);
    }
    // Only the load is judged here; the returned record is dropped.
    for (const CarItem& item : c.GetCarListConfig()) {
        SCOPED_TRACE(item.carConfigName);
        EXPECT_NO_THROW(c.GetCarConfig(item.carConfigName));
    }
}

// The reader keeps a field's default when its key is missing and ignores keys it does not
// know, so a misspelt key would pass unnoticed: every key must name a field of the record.
TEST_F(ContentTest, EveryFileHoldsOnlyFieldsOfItsRecord) {
    // The record type is chosen by hand, so if a getter moves to another type, its line here has
    // to follow. A bad key in the third row of a list is reported with its position, as in
    // Configs/AchievementsConfig[2].Key.
    ExpectFileFitsRecord<std::vector<AchievementConfig>>("Configs/AchievementsConfig");
    ExpectFileFitsRecord<GamePlayServerConfig>("Configs/GamePlayConfig");
    ExpectFileFitsRecord<std::vector<WheelConfig>>("Configs/CarPartsConfig/WheelsConfig");
    ExpectFileFitsRecord<std::vector<WheelFritionConfig>>(ConfigFileManager::CommonWheelFrictionConfigName);
    ExpectFileFitsRecord<std::vector<CarItem>>("Configs/CarConfig/PlayerCar/CarList");
    ExpectFileFitsRecord<CarPowerAndHandleConfig>(ConfigFileManager::CarPowerAndHandleConfigPath);
    // A list of plain numbers or strings has no keys to compare, so for such files the check is
    // that they parse as that element type.
    ExpectFileFitsRecord<std::vector<int32_t>>("Configs/CarPartsConfig/CustomWheelList");
    ExpectFileFitsRecord<std::vector<GameReward>>("Configs/Reward/GhostLevelUpReward");
    ExpectFileFitsRecord<std::vector<LevelData>>(ConfigFileManager::StandardLevelPath);
    ExpectFileFitsRecord<MatchExpAndGoldRewardConfig>("Configs/Reward/MatchExpAndGoldRewardConfig");
    ExpectFileFitsRecord<std::vector<NPCCarData>>("Configs/CarConfig/NPCCarConfigs");
    ExpectFileFitsRecord<std::vector<NpcCarDistribution>>("Configs/MatchConfig/NpcCarDistributionConfig");
    ExpectFileFitsRecord<std::vector<DecalGroup>>("Configs/DecalsConfig");
    ExpectFileFitsRecord<GameServerConfig>("Configs/GameServerConfig");
    ExpectFileFitsRecord<std::vector<std::string>>("Configs/StringArray");
    ExpectFileFitsRecord<std::vector<StoryData>>(ConfigFileManager::StoryMatchPath);
    ExpectFileFitsRecord<std::vector<LevelUpExpConfig>>("Configs/LevelUpExp/LevelUpExp");
    ExpectFileFitsRecord<std::vector<StoryAdditionalReward>>("Configs/Reward/LevelUpAddReward");
    ExpectFileFitsRecord<std::vector<std::string>>("Configs/TitlesConfig");
    ExpectFileFitsRecord<std::vector<CarColor>>("Configs/CarColorConfig");
    ExpectFileFitsRecord<std::vector<std::string>>("Configs/RobotNameList");
    for (const CarItem& item : Configs().GetCarListConfig())
        ExpectFileFitsRecord<CarData>(ConfigFileManager::PlayerCarConfigPath + item.carConfigName);
}

// The helper itself: a misspelt key inside a nested record is reported with its path.
TEST(ContentKeyCheck, ReportsAMisspeltNestedKey) {
    // The record written back supplies the known names. Gears and R exist on both sides and pass;
    // Metalic has no counterpart inside StockCarPaint, so the walk reports it there.
    const engine::Json raw = engine::ParseJson(R"({"Gears": [3.5], "StockCarPaint": {"R": 1, "Metalic": 9}})");
    const engine::Json written = engine::ToJsonTree(engine::FromJsonTree<CarData>(raw));
    // The macro wants exactly one nonfatal failure containing this path, so a valid key reported
    // by mistake would fail the test as well.
    EXPECT_NONFATAL_FAILURE(ExpectOnlyKnownKeys(raw, written, "car"), "car.StockCarPaint.Metalic");
}
