/*
 * Tests the store that holds the player's account and the race being set up. Most tests put a
 * player in place without a notification, call one method, then check its result, the stored
 * record and how many notifications were raised. Track and story data come from config files
 * written into the test's own resource folder. The money tests also load a translation table,
 * because the shortage message is translated before it is handed to ShowErrorLine.
 */
#include "game/frame/GameDataManager.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/LocalizeManager.h"
#include "tests/game/frame/ResourceFolderTest.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace DevAroridi;

namespace {

// Level 0 with no experience is what counts as a new car; the driven distance matters to the
// distance test alone.
PlayerCarData CarWith(uint8_t ghostLevel, uint32_t exp, uint32_t driven = 0) {
    PlayerCarData car;
    car.playerCarBaseData.GhostLevel = ghostLevel;
    car.NextGhostLevelEXP = exp;
    car.DriveTotalDistance = driven;
    return car;
}

PlayerData PlayerWith(std::vector<PlayerCarData> cars, uint8_t slot = 0, uint32_t gold = 0) {
    PlayerData player;
    player.OwnCars = std::move(cars);
    player.LastSelectedCar = slot;
    player.Gold = gold;
    return player;
}

// The store is one instance for the process: every test starts and ends with it empty, and
// counts the notifications it raises.
class GameDataManagerTest : public ResourceFolderTest {
protected:
    // The config cache is cleared so that tables are read from this test's folder. Subscribing
    // comes after the store's reset, so nothing the reset might raise is counted.
    void SetUp() override {
        ResourceFolderTest::SetUp();
        ConfigFileManager::Instance().Clear();
        store().Reset();
        notified_ = store().PlayerDataChanged.Subscribe([this] { ++notifications_; });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is dropped first: it must not run during the
        // reset or after the fixture is gone.
        notified_.Reset();
        store().Reset();
        ConfigFileManager::Instance().Clear();
        ResourceFolderTest::TearDown();
    }

    static GameDataManager& store() { return GameDataManager::Instance(); }

    // Puts a player in place without a notification, as if it had been received earlier.
    static void Have(PlayerData player) { store().MyPlayer = std::move(player); }

    int notifications_ = 0;
    engine::Subscription notified_;
};

} // namespace

TEST_F(GameDataManagerTest, ReadersOnAnEmptyStore) {
    EXPECT_FALSE(store().MyPlayer);
    EXPECT_FALSE(store().PlayerBackground);
    EXPECT_EQ(store().GetCurrentPlayerCarData(), nullptr);
    EXPECT_FALSE(store().MyPlayerHaveCar());
    EXPECT_FALSE(store().IsFirstTimePlay());
    engine::LogCapture log;
    // Without a player even a price of 0 is not affordable, and asking for the dialog logs
    // nothing.
    EXPECT_FALSE(store().IsMoneyEnough(0, true));
    // The result is worked out from the two positions alone: 5000 metres are 5 km, with or without
    // a car.
    EXPECT_EQ(store().AddDriverDistance(0, 5000), 5); // nothing to add it to, and no crash
    EXPECT_EQ(store().GetDriverDistanceKM(), 0);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(notifications_, 0);
}

TEST_F(GameDataManagerTest, CurrentCarIsTheSelectedSlotWhenItExists) {
    Have(PlayerWith({CarWith(1, 0), CarWith(2, 0)}, 1));
    ASSERT_NE(store().GetCurrentPlayerCarData(), nullptr);
    // Compares addresses: the getter points into the stored vector, so writes through it change
    // the account. Replacing the player or growing OwnCars makes such a pointer invalid.
    EXPECT_EQ(store().GetCurrentPlayerCarData(), &store().MyPlayer->OwnCars[1]);

    store().MyPlayer->LastSelectedCar = 2; // a stale slot
    EXPECT_EQ(store().GetCurrentPlayerCarData(), nullptr);

    Have(PlayerWith({}, 0)); // an account without cars
    EXPECT_EQ(store().GetCurrentPlayerCarData(), nullptr);
}

TEST_F(GameDataManagerTest, MyPlayerHaveCar) {
    EXPECT_FALSE(store().MyPlayerHaveCar());
    Have(PlayerWith({}));
    EXPECT_FALSE(store().MyPlayerHaveCar());
    Have(PlayerWith({CarWith(0, 0)}));
    EXPECT_TRUE(store().MyPlayerHaveCar());
}

TEST_F(GameDataManagerTest, FirstTimePlayIsOneCarThatIsStillNew) {
    // Three things must hold together: exactly one car, level 0 and no experience. Each failing
    // case breaks one of them.
    struct {
        const char* name;
        std::vector<PlayerCarData> cars;
        bool expected;
    } cases[] = {
        {"no car", {}, false},
        {"one new car", {CarWith(0, 0)}, true},
        {"one car with experience", {CarWith(0, 1)}, false},
        {"one car with a level", {CarWith(1, 0)}, false},
        {"two new cars", {CarWith(0, 0), CarWith(0, 0)}, false},
    };
    for (auto& c : cases) {
        Have(PlayerWith(c.cars));
        EXPECT_EQ(store().IsFirstTimePlay(), c.expected) << c.name;
    }
}

TEST_F(GameDataManagerTest, UpdateReplacesThePlayerAndNotifies) {
    // Differs from the received player in cars, slot, gold and achievements, so a leftover from
    // any of these would break the equality check.
    PlayerData old = PlayerWith({CarWith(3, 10), CarWith(4, 20)}, 1, 500);
    old.achievements = {0, 2};
    Have(old);
    PlayerData received = PlayerWith({CarWith(0, 0)}, 0, 40);

    store().UpdateMyPlayerData(received);
    ASSERT_TRUE(store().MyPlayer);
    EXPECT_EQ(*store().MyPlayer, received); // nothing of the old account is merged in
    EXPECT_EQ(notifications_, 1);
}

TEST_F(GameDataManagerTest, HandlersPatchInPlaceAndNotify) {
    Have(PlayerWith({CarWith(3, 10)}, 0, 100));
    // What a reply handler does: patch the stored record, then notify.
    store().MyPlayer->Gold += 50;
    // This name reaches OwnCars[0] because the getter hands out the stored car, not a copy.
    store().GetCurrentPlayerCarData()->playerCarBaseData.playerName = "Kei";
    // Changing the record raises nothing by itself, so a handler can make several changes and
    // notify once.
    store().NotifyPlayerDataChanged();
    EXPECT_EQ(store().MyPlayer->Gold, 150u);
    EXPECT_EQ(store().MyPlayer->OwnCars[0].playerCarBaseData.playerName, "Kei");
    EXPECT_EQ(notifications_, 1);
    store().NotifyPlayerDataChanged();
    EXPECT_EQ(notifications_, 2);
}

TEST_F(GameDataManagerTest, RaceDistanceAddsWholeKilometresToTheCurrentCarOnly) {
    // Positions are in metres and the difference is cut down to whole kilometres: 1999.9 gives 1,
    // and 2500 - 500 = 2000 gives 2. A NaN end counts as no distance, since converting NaN to an
    // integer is undefined in C++.
    struct {
        float start, end;
        uint16_t km;
    } cases[] = {
        {0, 1999.9f, 1},  {0, 999, 0},    {500, 2500, 2},
        {0, 1000, 1},     {3000, 100, 0}, // progress wrapped past the loop end: not ~65535 km
        {0, 1e9f, 65535},                 // held to what the finish request carries
        {0, NAN, 0},
    };
    for (const auto& c : cases) {
        // The player is put back for each case so that distances don't add up from one to the
        // next. Slot 1 is selected, so the car in slot 0 must keep its 7.
        Have(PlayerWith({CarWith(0, 0, 7), CarWith(0, 0, 100)}, 1));
        EXPECT_EQ(store().AddDriverDistance(c.start, c.end), c.km) << c.start << " -> " << c.end;
        // In the capped case 1e9 metres would be 1,000,000 km; the trip is held to 65535 and the
        // car's total becomes 65635. The limit is on the trip, not on the total.
        EXPECT_EQ(store().MyPlayer->OwnCars[1].DriveTotalDistance, 100u + c.km);
        EXPECT_EQ(store().MyPlayer->OwnCars[0].DriveTotalDistance, 7u);
    }
    EXPECT_EQ(notifications_, 0); // the finish request carries it; no refresh
}

TEST_F(GameDataManagerTest, GhostRaceTrackComesFromTheTrackTable) {
    Write("Configs/MatchConfig/StandardLevelConfig.json", R"([
        {"LevelName": "harbour"}, {"LevelName": "tunnel", "Time": 90}, {"LevelName": "bridge", "IsReverse": true}
    ])");
    store().InitCurrentGhostPKData(1);
    ASSERT_TRUE(store().CurrentLevelData);
    EXPECT_EQ(store().CurrentLevelData->LevelName, "tunnel");
    EXPECT_EQ(store().CurrentLevelData->Time, 90);

    // The table has entries 0 to 2, so 3 is the first index past the end.
    EXPECT_THROW(store().InitCurrentGhostPKData(3), std::out_of_range);
    EXPECT_EQ(store().CurrentLevelData->LevelName, "tunnel"); // left as it was
}

TEST_F(GameDataManagerTest, StorySetUpTakesTheStoryAndItsTrack) {
    // Each story carries its own track in levelData, so this test needs no track table.
    Write("Configs/MatchConfig/storyconfig.json", R"([
        {"StoryDesc": "first", "levelData": {"LevelName": "a"}},
        {"StoryDesc": "second", "WinExp": 30, "levelData": {"LevelName": "b"}}
    ])");
    store().InitCurrentStoryData(1);
    EXPECT_EQ(store().CurrentStoryIndex, 1);
    ASSERT_TRUE(store().CurrentStoryData);
    EXPECT_EQ(store().CurrentStoryData->WinExp, 30);
    ASSERT_TRUE(store().CurrentLevelData);
    EXPECT_EQ(store().CurrentLevelData->LevelName, "b");
    EXPECT_THROW(store().InitCurrentStoryData(2), std::out_of_range);
    // Both ends of the range are checked: with two stories, 0 and 1 are the valid indexes.
    EXPECT_THROW(store().InitCurrentStoryData(-1), std::out_of_range);
}

// The requests cannot leave yet (no network client): the log line stands for the send.
TEST_F(GameDataManagerTest, PeekOnlyWithAnAccountThatOwnsACar) {
    const char* sent = "request 103 (quiet)";
    {
        // Each step has its own capture, so a line logged in one step can't decide the check of
        // another.
        engine::LogCapture log;
        store().PeekPlayerData();
        EXPECT_FALSE(log.Contains(sent)) << "before login";
    }
    {
        Have(PlayerWith({}));
        engine::LogCapture log;
        store().PeekPlayerData();
        EXPECT_FALSE(log.Contains(sent)) << "without a car";
    }
    {
        Have(PlayerWith({CarWith(0, 0)}));
        engine::LogCapture log;
        store().PeekPlayerData();
        EXPECT_TRUE(log.Contains(sent));
    }
    engine::LogCapture log;
    store().RequestPlayerDataFromServer();
    EXPECT_TRUE(log.Contains("request 103 (full)"));
    // Asking for data changes no record, so listeners are not told.
    EXPECT_EQ(notifications_, 0);
}

class GameDataManagerMoneyTest : public GameDataManagerTest {
protected:
    void SetUp() override {
        GameDataManagerTest::SetUp();
        // The table has to be on disk before Init reads it.
        Write("Configs/Localize.csv", "key,SimplifiedChinese,English,TraditionalChinese\n"
                                      "lackCoin,金币不足,lack of coins,金幣不足\n");
        LocalizeManager& localize = LocalizeManager::Instance();
        localize.Init();
        // Sets the field directly, since SetLanguage would also write the choice to the stored
        // settings.
        localize.currentLanuage = LanguageType::English;
    }
};

// The line on screen is the screen framework's (its dialog tests read it there); here, what
// the store hands to it.
TEST_F(GameDataManagerMoneyTest, ShortOfGoldShowsTheTranslatedLineWithTheMissingAmount) {
    Have(PlayerWith({CarWith(0, 0)}, 0, 40));
    std::vector<std::string> lines;
    GameDataManager::ShowErrorLine = [&](const std::string& line) { lines.push_back(line); };
    EXPECT_FALSE(store().IsMoneyEnough(100, true));
    // The hook is static and its lambda refers to a local of this test, so it must be cleared
    // before the test ends.
    GameDataManager::ShowErrorLine = nullptr;
    // The missing amount is 100 - 40 = 60, and "lack of coins" is given a capital first letter.
    EXPECT_EQ(lines, std::vector<std::string>{"Lack of coins: 60"});
}

TEST_F(GameDataManagerMoneyTest, EnoughGoldOrNoDialogShowsNothing) {
    Have(PlayerWith({CarWith(0, 0)}, 0, 100));
    engine::LogCapture log;
    int shown = 0;
    GameDataManager::ShowErrorLine = [&](const std::string&) { ++shown; };
    EXPECT_TRUE(store().IsMoneyEnough(100, true)); // exactly enough
    EXPECT_TRUE(store().IsMoneyEnough(0, true));
    EXPECT_FALSE(store().IsMoneyEnough(101, false));
    // This price is above 2,147,483,647, the largest signed 32-bit value. Compared as a signed
    // number it would turn negative and seem affordable.
    EXPECT_FALSE(store().IsMoneyEnough(4000000000u, false));
    GameDataManager::ShowErrorLine = nullptr;
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(store().MyPlayer->Gold, 100u); // a check, not a payment
}
