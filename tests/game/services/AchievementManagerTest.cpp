// The achievement rules against a loopback game server: which request 137 goes out when.
#include "ServicesTest.h"

#include "engine/settings/StoredSettings.h"
#include "game/data/ConfigFileManager.h"
#include "game/net/MessageHandlerManager.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace DevAroridi;

namespace {

// Checks which unlock requests the achievement rules send for a chosen threshold table and a
// stored player. A test sets the table, stores the player and calls init, and only then runs
// rules, because init takes the set of locked achievements from the stored player. The manager and
// the table are singletons, so state carries over between the steps of a test. Each look at the
// sent requests covers only those since the previous look, which lets one test check several steps
// in turn.
class Achievements : public ServicesTest {
protected:
    // The game's achievement table with these thresholds, in type order.
    static void Table(std::array<int32_t, 9> numbers) {
        // Starts from the loaded rows and changes only the thresholds, so the other columns keep
        // their loaded values.
        std::vector<AchievementConfig> rows = ConfigFileManager::Instance().GetAchievementConfigs();
        // Guards the indexing below. A fatal assertion leaves only this helper, so the calling
        // test would run on with the table unchanged.
        ASSERT_EQ(rows.size(), 9u);
        // The row position is the numeric value of the achievement type, so numbers[4] is the
        // Drift threshold and numbers[6] the Customize one.
        for (int i = 0; i < 9; ++i) rows[i].Number = numbers[i];
        ConfigFileManager::Instance().SetConfig("Configs/AchievementsConfig", rows);
    }
    static AchievementManager& Manager() { return AchievementManager::Instance(); }

    // Reply 138 as the server sends it.
    static void UnlockReply(bool ok, uint8_t index, uint32_t gold) {
        engine::NetOutgoingMessage m;
        m.Write(NetMessage::ResponseUnlockAchievement);
        m.Write(ok);
        // A refusal ends after the flag, so index and gold are ignored when ok is false.
        if (ok) {
            m.Write(index);
            m.Write(gold);
        }
        // Goes through the message dispatcher rather than straight to the manager, so decoding the
        // reply is tested as well.
        MessageHandlerManager::Instance().ProcessMessage(*Incoming(m));
    }
};

// Every case runs twice with the same input, first with the achievement locked and then with it
// already won. The second pass shows that a met condition alone is not enough to send a request.
TEST_F(Achievements, EachRuleAsksForItsAchievementOnlyWhileLockedAndOnlyWhenMet) {
    using Rule = std::function<void(AchievementManager&)>;
    struct Case {
        const char* name;
        AchievementType type;
        // Signed, while distances arrive unsigned, so neither side may simply be converted to the
        // other's type. A threshold of -1 read as unsigned would be 4294967295 and block distance
        // 0; a distance of 4294967295 read as signed would be -1 and miss 2147483647.
        int32_t number;
        std::function<void(PlayerCarData&)> car; // the current car before the rule runs
        Rule rule;
        bool sends;
    };
    auto car = [](auto set) { return std::function<void(PlayerCarData&)>(set); };
    auto none = car([](PlayerCarData&) {});
    // Most pairs sit on either side of a limit that counts as reached when equal. Car levels are
    // passed counting from zero: 4 means 5 and meets threshold 5, and 255 must become 256, where
    // eight-bit arithmetic would give 0. Ranks also count from zero, so 0 to 9 are inside a top
    // 10, while -1 is no rank at all. Comparisons with a NaN speed are false, so the rule has to
    // ask whether the limit is reached, not whether the speed is below it.
    const Case cases[] = {
        {"any win", AchievementType::FirstWin, 1, none, [](auto& m) { m.ProcessWin(); }, true},
        {"upgrade below", AchievementType::UpgradeCar, 10,
         car([](auto& c) { c.playerCarBaseData.PowerAndHandleLevel = 9; }), [](auto& m) { m.ProcessUpgrade(); }, false},
        {"upgrade at", AchievementType::UpgradeCar, 10,
         car([](auto& c) { c.playerCarBaseData.PowerAndHandleLevel = 10; }), [](auto& m) { m.ProcessUpgrade(); }, true},
        {"level 4 shown as 5", AchievementType::CarLevel, 5, none, [](auto& m) { m.ProcessCarLevelUp(4); }, true},
        {"level 3 shown as 4", AchievementType::CarLevel, 5, none, [](auto& m) { m.ProcessCarLevelUp(3); }, false},
        {"level 255 does not wrap", AchievementType::CarLevel, 256, none, [](auto& m) { m.ProcessCarLevelUp(255); },
         true},
        {"fans below", AchievementType::GetFans, 500, none, [](auto& m) { m.ProcessGetFans(499); }, false},
        {"fans at", AchievementType::GetFans, 500, none, [](auto& m) { m.ProcessGetFans(500); }, true},
        {"drift below", AchievementType::Drift, 200, none, [](auto& m) { m.ProcessDrift(199); }, false},
        {"drift at", AchievementType::Drift, 200, none, [](auto& m) { m.ProcessDrift(200); }, true},
        {"speed at", AchievementType::Speed, 300, none, [](auto& m) { m.ProcessReachSpeed(300.0f); }, true},
        {"speed below", AchievementType::Speed, 300, none, [](auto& m) { m.ProcessReachSpeed(299.9f); }, false},
        {"speed not a number", AchievementType::Speed, 300, none,
         [](auto& m) { m.ProcessReachSpeed(std::numeric_limits<float>::quiet_NaN()); }, false},
        {"rank -1", AchievementType::RankingTop10, 10, none, [](auto& m) { m.ProcessRanking(-1); }, false},
        {"rank 0, the best", AchievementType::RankingTop10, 10, none, [](auto& m) { m.ProcessRanking(0); }, true},
        {"rank 9", AchievementType::RankingTop10, 10, none, [](auto& m) { m.ProcessRanking(9); }, true},
        {"rank 10", AchievementType::RankingTop10, 10, none, [](auto& m) { m.ProcessRanking(10); }, false},
        {"distance below", AchievementType::DriveDistance, 500, none, [](auto& m) { m.ProcessDriveDistance(499); },
         false},
        {"distance at", AchievementType::DriveDistance, 500, none, [](auto& m) { m.ProcessDriveDistance(500); }, true},
        {"negative threshold: any distance", AchievementType::DriveDistance, -1, none,
         [](auto& m) { m.ProcessDriveDistance(0); }, true},
        {"distance over the signed range", AchievementType::DriveDistance, std::numeric_limits<int32_t>::max(), none,
         [](auto& m) { m.ProcessDriveDistance(std::numeric_limits<uint32_t>::max()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int type = static_cast<int>(c.type);
        std::array<int32_t, 9> numbers{1, 1, 1, 1, 1, 1, 1, 1, 1};
        numbers[type] = c.number;
        Table(numbers);

        // Locked: the rule decides.
        StorePlayer();
        // The upgrade rule takes no argument and reads its level from the current car, so the car
        // must be ready before the rule runs.
        c.car(Car());
        // Must follow storing the player; otherwise the locked set of the previous case would
        // still apply.
        Manager().init();
        c.rule(Manager());
        // Compares the whole list, so a duplicate request or one for another achievement fails
        // too.
        EXPECT_EQ(UnlockRequests(), c.sends ? std::vector<int>{type} : std::vector<int>{});

        // Won: never.
        StorePlayer({static_cast<uint8_t>(type)});
        c.car(Car());
        Manager().init();
        c.rule(Manager());
        EXPECT_EQ(UnlockRequests(), std::vector<int>{});
    }
}

TEST_F(Achievements, NoRuleRunsBeforeTheFirstInit) {
    Table({1, 1, 1, 1, 1, 1, 1, 1, 1});
    StorePlayer();
    // Both conditions would be met with thresholds of 1, so only the missing init can keep the
    // requests back.
    Manager().ProcessWin();
    Manager().ProcessRanking(0);
    EXPECT_EQ(UnlockRequests(), std::vector<int>{});
}

TEST_F(Achievements, TheCustomiseCountIsKeptOnTheDeviceAndMustExceedTheThreshold) {
    Table({1, 1, 1, 1, 1, 1, 3, 1, 1});
    StorePlayer();
    Manager().init();
    EXPECT_EQ(Manager().GetCustomizeNumber(), 0);
    // Unlike the other thresholds, this one must be passed: a count of 3 against 3 sends nothing,
    // and the fourth tuning makes it 4.
    for (int tuning = 1; tuning <= 3; ++tuning) Manager().ProcessCustomize();
    EXPECT_EQ(UnlockRequests(), std::vector<int>{}) << "three tunings with threshold 3";
    Manager().ProcessCustomize();
    EXPECT_EQ(UnlockRequests(), std::vector<int>{6}) << "the fourth";
    // Reads the setting directly to show that the count is stored and not merely held in memory.
    EXPECT_EQ(engine::StoredSettings::GetInt(AchievementManager::CustomizeNumberkey), 4);

    // Won: the count still grows.
    StorePlayer({6});
    // A new init does not reset the count, so the next tuning takes it from 4 to 5.
    Manager().init();
    Manager().ProcessCustomize();
    EXPECT_EQ(UnlockRequests(), std::vector<int>{});
    EXPECT_EQ(Manager().GetCustomizeNumber(), 5);
}

TEST_F(Achievements, TheLockedSetChangesOnlyThroughTheUnlockReplyAndInit) {
    Table({1, 1, 1, 1, 1, 1, 1, 1, 1});
    StorePlayer();
    Manager().init();
    Manager().ProcessWin();
    Manager().ProcessWin();
    // Sending a request does not mark the achievement as won; it stays locked until the server
    // accepts.
    EXPECT_EQ(UnlockRequests(), (std::vector<int>{0, 0})) << "met again before the reply: asked again";
    EXPECT_FALSE(Manager().GetAchievementInfo(AchievementType::FirstWin).unlock);

    UnlockReply(false, 0, 0);
    Manager().ProcessWin();
    EXPECT_EQ(UnlockRequests(), std::vector<int>{0}) << "a refusal changes nothing";

    UnlockReply(true, 0, 500);
    // An accepted reply also enters the type in the player's own list of won achievements.
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->achievements, std::vector<uint8_t>{0});
    const AchievementInfo info = Manager().GetAchievementInfo(AchievementType::FirstWin);
    EXPECT_TRUE(info.unlock);
    // A won achievement reports its threshold as progress, here 1.
    EXPECT_EQ(info.progress, 1);
    Manager().ProcessWin();
    EXPECT_EQ(UnlockRequests(), std::vector<int>{});
}

TEST_F(Achievements, TheScreenSeesProgressTowardsEachLockedAchievement) {
    Table({1, 10, 10, 500, 200, 300, 20, 10, 500});
    StorePlayer({4});
    // Levels count from zero here as well, so 6 is reported as progress 7.
    Car().playerCarBaseData.GhostLevel = 6;
    // The medal count is what the fans achievement reports as its progress.
    Car().playerCarBaseData.MedalCount = 120;
    Car().DriveTotalDistance = 77;
    Manager().init();
    Manager().ProcessCustomize();
    Manager().ProcessCustomize();
    struct Row {
        AchievementType type;
        bool unlock;
        int32_t progress;
    };
    // Drift was stored as won, so it shows its full threshold of 200 though no drift was
    // processed.
    const Row rows[] = {
        {AchievementType::FirstWin, false, 0},       {AchievementType::UpgradeCar, false, 0},
        {AchievementType::CarLevel, false, 7},       {AchievementType::GetFans, false, 120},
        {AchievementType::Drift, true, 200},         {AchievementType::Speed, false, 0},
        {AchievementType::Customize, false, 2},      {AchievementType::RankingTop10, false, 0},
        {AchievementType::DriveDistance, false, 77},
    };
    for (const Row& row : rows) {
        const AchievementInfo info = Manager().GetAchievementInfo(row.type);
        EXPECT_EQ(info.unlock, row.unlock) << int(row.type);
        EXPECT_EQ(info.progress, row.progress) << int(row.type);
    }
    // Valid types run from 0 to 8, so 9 is the first value past the table. The lookup must still
    // return an entry that is not unlocked.
    const AchievementInfo outside = Manager().GetAchievementInfo(static_cast<AchievementType>(9));
    EXPECT_FALSE(outside.unlock) << "not a row of the table";
}

} // namespace
