/*
 * Checks the store that reads JSON configuration files into typed records on first request and
 * then hands out references to the kept records. A lookup goes from the path as passed, through a
 * lower-case resource lookup, to parsing, and a record is kept only when parsing succeeds. Two
 * caches are in play: the store's records and the resource cache behind resources_, and clearing
 * the second leaves the first alone. Some getters build a map from a record and keep that too.
 * Tests tell a kept result from a fresh read by comparing addresses.
 */
#include "game/data/ConfigFileManager.h"

#include "game/frame/ResourcesManager.h"
#include "tests/game/frame/ResourceFolderTest.h"

#include "engine/core/GameObject.h"
#include "engine/json/JsonError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace DevAroridi;

namespace {

// Each test reads its own folder into its own store, so the game's store stays untouched.
class ConfigFileManagerTest : public ResourceFolderTest {
protected:
    // Getters return references into this store, so what a test holds is owned here and not by the
    // resource cache.
    ConfigFileManager configs;
};

const char* kGamePlay = R"({"Version": [1, 2, 3], "InitFuel": 30, "LookADRewardMoney": [95, 100]})";

} // namespace

TEST_F(ConfigFileManagerTest, ARecordIsReadOnceAndShared) {
    Write("configs/gameplayconfig.json", kGamePlay);
    const GamePlayServerConfig& first = configs.GetGamePlayConfig();
    EXPECT_EQ(first.InitFuel, 30);
    EXPECT_EQ(first.Version, (std::vector<int32_t>{1, 2, 3}));

    // With the file gone and the resource cache emptied, only the kept record can answer.
    Remove("configs/gameplayconfig.json");
    resources_->ClearAllResources();
    const GamePlayServerConfig& second = configs.GetGamePlayConfig();
    // The address matters more than the value: an equal copy would pass the next check but not
    // this one.
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.InitFuel, 30);
}

TEST_F(ConfigFileManagerTest, TheFolderIsReadInLowerCaseAndTheRecordKeptUnderThePathAsPassed) {
    Write("configs/gameplayconfig.json", kGamePlay);
    const auto& record = configs.GetGamePlayConfig();

    EXPECT_TRUE(configs.IsCached("Configs/GamePlayConfig"));
    // The store compares paths with their case, so asking in lower case finds nothing although the
    // file was found that way.
    EXPECT_FALSE(configs.IsCached("configs/gameplayconfig"));
    EXPECT_TRUE(resources_->FileMaps.count("configs/gameplayconfig"));
    EXPECT_FALSE(resources_->FileMaps.count("Configs/GamePlayConfig"));

    // Another spelling is another record, read from the same resource entry.
    const auto& other = configs.GetConfig<GamePlayServerConfig>("CONFIGS/GamePlayConfig");
    // Both spellings fold to one lower-case resource path, so the text is loaded once but parsed
    // into two separate records. The single FileMaps entry below shows the shared half.
    EXPECT_NE(&other, &record);
    EXPECT_EQ(other.InitFuel, 30);
    EXPECT_EQ(resources_->FileMaps.size(), 1u);
}

TEST_F(ConfigFileManagerTest, AMissingFileFailsEveryTimeAndCachesNoRecord) {
    // A missing file is reported as an error and not as a record full of defaults, so callers
    // cannot mistake it for a real configuration.
    EXPECT_THROW(configs.GetGamePlayConfig(), std::runtime_error);
    EXPECT_FALSE(configs.IsCached("Configs/GamePlayConfig"));

    // The miss stays in the resource cache: a file that turns up is seen only once it is cleared.
    Write("configs/gameplayconfig.json", kGamePlay);
    EXPECT_THROW(configs.GetGamePlayConfig(), std::runtime_error);
    EXPECT_FALSE(configs.IsCached("Configs/GamePlayConfig"));
    // This drops the remembered miss. The store itself needs no clearing, because it kept nothing
    // for the failed path.
    resources_->ClearAllLoadedFile();
    EXPECT_EQ(configs.GetGamePlayConfig().InitFuel, 30);
}

TEST_F(ConfigFileManagerTest, TextThatDoesNotFitFailsAndCachesNothing) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"{\"InitFuel\": 30", "malformed"},
        {R"({"InitFuel": 300})", "out of range for a byte"},
        {R"({"Version": "1.2.3"})", "text for a list"},
        {R"([1, 2])", "a list for a record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Write("configs/gameplayconfig.json", c.text);
        // Without this the cached text of the previous case would answer, and the new file would
        // not be looked at.
        resources_->ClearAllLoadedFile();
        EXPECT_THROW(configs.GetGamePlayConfig(), engine::JsonError);
        // The second call must fail like the first. If a partly read record had been kept, this
        // call would return it without an error.
        EXPECT_THROW(configs.GetGamePlayConfig(), engine::JsonError);
        EXPECT_FALSE(configs.IsCached("Configs/GamePlayConfig"));
    }
}

TEST_F(ConfigFileManagerTest, AResourceThatIsNotTextIsAMissingConfiguration) {
    // The path now has a resource, but a prefab and not text. The caller gets the same kind of
    // error as for a file that is not there.
    Write("configs/gameplayconfig.prefab.json", R"({"name": "GamePlayConfig"})");
    EXPECT_THROW(configs.GetGamePlayConfig(), std::runtime_error);
}

TEST_F(ConfigFileManagerTest, APathReadAsAnotherRecordTypeIsAnError) {
    Write("configs/gameplayconfig.json", kGamePlay);
    // The record has to be kept as one type first; asking for the same path as another type is
    // what clashes.
    configs.GetGamePlayConfig();
    // The type of a kept record is checked before it is returned. The error is a logic_error,
    // unlike the runtime_error for a missing file, because the caller's request is wrong and not
    // the data.
    EXPECT_THROW(configs.GetConfig<GameServerConfig>("Configs/GamePlayConfig"), std::logic_error);
}

// Every getter with the file it reads: the record lands under that path, as written.
TEST_F(ConfigFileManagerTest, EachGetterReadsItsFile) {
    struct Case {
        const char* file; // as stored in the folder (lower case)
        const char* path; // as the getter passes it
        const char* json;
        // Calls one getter and checks a value taken from that case's json. A getter wired to
        // another file would fail to parse it, throw on at(), or show a different value.
        std::function<void(ConfigFileManager&)> get;
    };
    // A new getter needs a row here: the lower-case file name, the path with the exact case the
    // getter passes, a minimal json, and a check on a value that is not the field's default.
    const Case cases[] = {
        {"configs/achievementsconfig.json", "Configs/AchievementsConfig", R"([{"Index": 0, "Number": 1}])",
         [](auto& c) { EXPECT_EQ(c.GetAchievementConfigs().at(0).Number, 1); }},
        {"configs/gameplayconfig.json", "Configs/GamePlayConfig", R"({"FuelForGame": 10})",
         [](auto& c) { EXPECT_EQ(c.GetGamePlayConfig().FuelForGame, 10); }},
        {"configs/carpartsconfig/wheelsconfig.json", "Configs/CarPartsConfig/WheelsConfig", R"([{"WheelIndex": 4}])",
         [](auto& c) { EXPECT_EQ(c.GetWheelConfigs().count(4), 1u); }},
        {"configs/carconfig/playercar/carlist.json", "Configs/CarConfig/PlayerCar/CarList",
         R"([{"carIndex": 0, "carConfigName": "Car01"}])",
         [](auto& c) { EXPECT_EQ(c.GetCarListConfig().at(0).carConfigName, "Car01"); }},
        {"configs/carconfig/playercar/car01.json", "Configs/CarConfig/PlayerCar/Car01", R"({"IdleRPM": 900})",
         [](auto& c) { EXPECT_EQ(c.GetCarConfig("Car01").IdleRPM, 900); }},
        {"configs/carconfig/powerandhandleconfig.json", "Configs/CarConfig/PowerAndHandleConfig",
         R"({"CarBasePower": 100})", [](auto& c) { EXPECT_EQ(c.GetCarPowerAndHandleConfig().CarBasePower, 100); }},
        {"configs/carpartsconfig/customwheellist.json", "Configs/CarPartsConfig/CustomWheelList", "[3, 1, 2]",
         [](auto& c) {
             // The numbers are deliberately unsorted, so the comparison also shows that the list
             // keeps the file's order.
             EXPECT_EQ(c.GetCustomWheelsList(), (std::vector<int32_t>{3, 1, 2}));
         }},
        {"configs/reward/ghostlevelupreward.json", "Configs/Reward/GhostLevelUpReward", R"([{"RewardParam": 7}])",
         [](auto& c) { EXPECT_EQ(c.GetAllGhostLevelUpRewards().at(0).RewardParam, 7); }},
        {"configs/matchconfig/standardlevelconfig.json", "Configs/MatchConfig/StandardLevelConfig",
         R"([{"Time": 180}])", [](auto& c) { EXPECT_EQ(c.GetStandardLevelConfigs().at(0).Time, 180); }},
        {"configs/reward/matchexpandgoldrewardconfig.json", "Configs/Reward/MatchExpAndGoldRewardConfig",
         R"({"GhostWinMaxExp": 41})", [](auto& c) { EXPECT_EQ(c.GetMatchExpAndGoldReward().GhostWinMaxExp, 41); }},
        {"configs/carconfig/npccarconfigs.json", "Configs/CarConfig/NPCCarConfigs", R"([{"NPCCarModelName": "Van"}])",
         [](auto& c) { EXPECT_EQ(c.GetNPCCarConfigs().at(0).NPCCarModelName, "Van"); }},
        {"configs/matchconfig/npccardistributionconfig.json", "Configs/MatchConfig/NpcCarDistributionConfig",
         R"([{"CarTypeProbability": [0, 3, 1]}])",
         [](auto& c) { EXPECT_EQ(c.GetNpcCarDistribution().at(0).CarTypeProbability.at(1), 3); }},
        {"configs/soundconfigs.json", "Configs/SoundConfigs", R"([{"path": "Sound/Click"}])",
         [](auto& c) { EXPECT_EQ(c.GetAllSoundConfigs().at(0).path, "Sound/Click"); }},
        {"configs/decalsconfig.json", "Configs/DecalsConfig", R"([{"GroupIndex": 2}])",
         [](auto& c) { EXPECT_EQ(c.GetDecalGroups().at(0).GroupIndex, 2); }},
        {"configs/gameserverconfig.json", "Configs/GameServerConfig", R"({"ServerPort": 9000})",
         [](auto& c) { EXPECT_EQ(c.GetGameServerConfig().ServerPort, 9000); }},
        {"configs/stringarray.json", "Configs/StringArray", R"(["a", "b"])",
         [](auto& c) { EXPECT_EQ(c.GetStringArray().at(1), "b"); }},
        {"configs/matchconfig/storyconfig.json", "Configs/MatchConfig/storyconfig", R"([{"levelData": {"Time": 5}}])",
         [](auto& c) { EXPECT_EQ(c.GetStoryConfigs().at(0).levelData.Time, 5); }},
        {"configs/levelupexp/levelupexp.json", "Configs/LevelUpExp/LevelUpExp", R"([{"MaxExpAtLevel": 9}])",
         [](auto& c) { EXPECT_EQ(c.GetLevelUpExpConfigs().at(0).MaxExpAtLevel, 9); }},
        {"configs/reward/levelupaddreward.json", "Configs/Reward/LevelUpAddReward",
         R"([{"AtStory": 2, "Reward": {"RewardType": 1}}])",
         [](auto& c) { EXPECT_EQ(c.GetStoryAddReward().at(0).Reward.RewardType, 1); }},
        {"configs/titlesconfig.json", "Configs/TitlesConfig", R"(["Rookie"])",
         [](auto& c) { EXPECT_EQ(c.GetAllTitles().at(0), "Rookie"); }},
        {"configs/carcolorconfig.json", "Configs/CarColorConfig", R"([{"R": 12}])",
         [](auto& c) { EXPECT_EQ(c.GetAllCarColors().at(0).R, 12); }},
        {"configs/robotnamelist.json", "Configs/RobotNameList", R"(["Bot"])",
         [](auto& c) { EXPECT_EQ(c.GetNameList().at(0), "Bot"); }},
    };
    // The whole set is written before the first read, so the files lie side by side and a getter
    // with a wrong path meets another file's content.
    for (const Case& c : cases) Write(c.file, c.json);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        c.get(configs);
        // The match is exact in case, so the small letters in a path such as
        // Configs/MatchConfig/storyconfig count. Changing them in the getter moves the record to
        // another key.
        EXPECT_TRUE(configs.IsCached(c.path));
    }
}

TEST_F(ConfigFileManagerTest, WheelsAreKeyedByTheirIndexInFileOrder) {
    Write("configs/carpartsconfig/wheelsconfig.json",
          R"([{"WheelIndex": 5, "WheelModelName": "W5"}, {"WheelIndex": 2, "WheelModelName": "W2"}])");
    // Keys come from the WheelIndex field, not from the position in the list: the first entry is
    // found under 5 and there is no key 0.
    const auto& wheels = configs.GetWheelConfigs();
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels.at(5).WheelModelName, "W5");
    EXPECT_EQ(wheels.at(2).WheelModelName, "W2");
    // The map is built once and kept, so a second call returns the same object.
    EXPECT_EQ(&configs.GetWheelConfigs(), &wheels);
}

TEST_F(ConfigFileManagerTest, ARepeatedWheelIndexFailsEveryTime) {
    // The repeat comes last, after wheels 1 and 3 have been accepted, so the failure strikes when
    // a map is already partly filled.
    Write("configs/carpartsconfig/wheelsconfig.json", R"([{"WheelIndex": 1}, {"WheelIndex": 3}, {"WheelIndex": 1}])");
    EXPECT_THROW(configs.GetWheelConfigs(), std::runtime_error);
    // No half-built map is handed out on the next call.
    EXPECT_THROW(configs.GetWheelConfigs(), std::runtime_error);
}

TEST_F(ConfigFileManagerTest, RecordsSurviveARestart) {
    Write("configs/carpartsconfig/wheelsconfig.json", R"([{"WheelIndex": 1}])");
    const auto& before = configs.GetWheelConfigs();

    // A restart destroys the main object with its resource cache and makes a new one.
    engine::DestroyImmediate(main_);
    EXPECT_EQ(ResourcesManager::Instance, nullptr);
    // With the file gone a new read would fail; the same address afterwards proves that the map
    // outlived the restart.
    Remove("configs/carpartsconfig/wheelsconfig.json");
    engine::GameObject::Create("Main")->AddComponent<ResourcesManager>();

    EXPECT_EQ(&configs.GetWheelConfigs(), &before);
    EXPECT_EQ(before.count(1), 1u);
}

TEST_F(ConfigFileManagerTest, CommonFrictionCurvesAreReadDirectly) {
    Write("configs/carconfig/commonwheelfrction.json",
          R"([{"ExtremumSlip": 0.4, "ExtremumValue": 1}, {"ExtremumSlip": 0.2, "AsymptoteValue": 0.75}])");
    // These curves take another route than the records above. The text still passes through the
    // resource cache, but IsCached does not know the path, while the unchanged address on a second
    // call shows that the list is kept all the same.
    const auto& curves = configs.GetCommonWheelFrictionConfigs();
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].ExtremumSlip, 0.4f);
    EXPECT_EQ(curves[1].AsymptoteValue, 0.75f);
    EXPECT_FALSE(configs.IsCached(ConfigFileManager::CommonWheelFrictionConfigName));
    EXPECT_TRUE(resources_->FileMaps.count("configs/carconfig/commonwheelfrction"));
    EXPECT_EQ(&configs.GetCommonWheelFrictionConfigs(), &curves);
}

TEST_F(ConfigFileManagerTest, RewardsAreGroupedByTypeInFileOrder) {
    Write("configs/reward/ghostlevelupreward.json", R"([
        {"index": 0, "RewardType": 4, "RewardParam": 2},
        {"index": 1, "RewardType": 0, "RewardParam": 500},
        {"index": 2, "RewardType": 4, "RewardParam": 1},
        {"index": 3, "RewardType": 11, "RewardParam": 3}])");
    // The four rewards carry the types 4, 0, 4 and 11, which makes three groups.
    const auto& maps = configs.GetRewardTypeMaps();
    ASSERT_EQ(maps.size(), 3u);
    const auto& wheels = maps.at(static_cast<uint8_t>(RewardType::WheelPart));
    ASSERT_EQ(wheels.size(), 2u);
    // Within a group the file order holds: the rewards of type 4 are those with index 0 and then
    // index 2, although another type stands between them.
    EXPECT_EQ(wheels[0].index, 0);
    EXPECT_EQ(wheels[1].index, 2);
    EXPECT_EQ(maps.at(static_cast<uint8_t>(RewardType::DecalGroup)).at(0).RewardParam, 3);
    // A type without rewards has no entry at all, not an empty list, so callers must look before
    // they use at().
    EXPECT_EQ(maps.count(static_cast<uint8_t>(RewardType::SpoilerPart)), 0u);
    EXPECT_EQ(&configs.GetRewardTypeMaps(), &maps);
}

TEST_F(ConfigFileManagerTest, ClearingTheResourceCacheDoesNotRereadRecords) {
    Write("configs/carconfig/playercar/car01.json", R"({"MainGears": 3.5})");
    const CarData& car = configs.GetCarConfig("Car01");
    resources_->ClearAllResources();
    EXPECT_TRUE(resources_->FileMaps.empty());
    EXPECT_EQ(&configs.GetCarConfig("Car01"), &car);
    // Still empty after the second request: the store answered from its own record and did not ask
    // for the file again.
    EXPECT_TRUE(resources_->FileMaps.empty());
}

TEST_F(ConfigFileManagerTest, SetRecordsStandInForFilesAndRebuildDerivedMaps) {
    Write("configs/carpartsconfig/wheelsconfig.json", R"([{"WheelIndex": 1}])");
    // This first call builds the wheel map from the file, so the checks after SetConfig would see
    // a stale map if it were not rebuilt.
    EXPECT_EQ(configs.GetWheelConfigs().count(1), 1u);

    WheelConfig wheel;
    wheel.WheelIndex = 9;
    configs.SetConfig("Configs/CarPartsConfig/WheelsConfig", std::vector<WheelConfig>{wheel});
    EXPECT_EQ(configs.GetWheelConfigs().count(9), 1u);
    // Setting a record replaces it as a whole. Wheel 1 from the file must be gone, not merged with
    // wheel 9.
    EXPECT_EQ(configs.GetWheelConfigs().count(1), 0u);

    // No file for these curves exists in the folder, so the two entries can come only from the
    // record just set.
    configs.SetConfig(ConfigFileManager::CommonWheelFrictionConfigName, std::vector<WheelFritionConfig>(2));
    EXPECT_EQ(configs.GetCommonWheelFrictionConfigs().size(), 2u);

    configs.Clear();
    // Clear drops the set record together with the map built from it, and the next request goes
    // back to the file with wheel 1.
    EXPECT_EQ(configs.GetWheelConfigs().count(1), 1u);
}

TEST_F(ConfigFileManagerTest, WithoutAResourceCacheFilesAreReadFromTheFolder) {
    Write("configs/gameserverconfig.json", R"({"ServerDomainName": "localhost", "ServerPort": 7777})");
    // With the main object gone there is no resource cache to ask, so the store has to reach the
    // folder by itself.
    engine::DestroyImmediate(main_);
    ASSERT_EQ(ResourcesManager::Instance, nullptr);
    EXPECT_EQ(configs.GetGameServerConfig().ServerPort, 7777);
}

TEST(ConfigFileManagerInstance, IsOneStoreForTheProcess) {
    EXPECT_EQ(&ConfigFileManager::Instance(), &ConfigFileManager::Instance());
}
