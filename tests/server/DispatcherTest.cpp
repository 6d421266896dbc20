// Malformed requests, requests without a reply, seeding and the stored schema.
#include "tests/server/ServerFixture.h"

#include "engine/core/Log.h"

namespace streetrace::server {
namespace {

using DispatcherTest = ServerFixture;

engine::NetOutgoingMessage Raw(std::initializer_list<std::uint8_t> bytes) {
    engine::NetOutgoingMessage msg;
    for (std::uint8_t b : bytes) msg.Write(b);
    return msg;
}

TEST_F(DispatcherTest, MalformedRequestsAreLoggedAndDroppedWithNothingChanged) {
    const LoginKey key = PlayerWithCar();
    const PlayerData before = Data(key);

    auto keyed = [&](std::uint16_t type) {
        engine::NetOutgoingMessage msg;
        msg.Write(type);
        key.WriteToNetMsg(msg);
        return msg;
    };
    // A car creation whose paint is a number.
    engine::NetOutgoingMessage badPaint = keyed(NetMessage::RequestCreateCar);
    badPaint.Write(std::uint16_t{1});
    badPaint.Write("");
    badPaint.Write("42");
    badPaint.Write(true);
    // A finish whose ticket is not JSON.
    engine::NetOutgoingMessage badTicket = keyed(NetMessage::RequestFinishGhostGame);
    badTicket.Write(true);
    badTicket.Write(10.0f);
    badTicket.Write(std::uint16_t{1});
    badTicket.Write("{not json");
    badTicket.Write(true);
    badTicket.Write(false);
    // A tune whose value does not fit its kind (an object for a wheel).
    engine::NetOutgoingMessage badTune = MakeRequest(key, RequestTuneCar{0, 1, R"({"R":1})", false});
    // A string count far beyond the message.
    engine::NetOutgoingMessage hugeCount = keyed(NetMessage::RequestSetCarName);
    hugeCount.Write(std::uint8_t{0});
    hugeCount.WriteVariableUInt32(0x7FFFFFFF);

    struct Case {
        const char* name;
        engine::NetOutgoingMessage msg;
    };
    const Case cases[] = {
        {"empty", engine::NetOutgoingMessage{}},
        {"half a type", Raw({0x67})},
        {"login cut short", Raw({0x65, 0x00})},
        {"key cut short", Raw({0x67, 0x00, 0x01, 0x00})},
        {"body cut short", keyed(NetMessage::RequestStartGame)},
        {"unknown type", keyed(200)},
        {"the unused information request", keyed(NetMessage::RequestInformation)},
        {"a reply type", keyed(NetMessage::ResponsePlayerData)},
        {"paint that is no record", badPaint},
        {"ticket that is no JSON", badTicket},
        {"tune value of the wrong shape", badTune},
        {"string count beyond the message", hugeCount},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_TRUE(Send(c.msg).empty()) << c.name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Dropped")) << c.name;
    }
    EXPECT_EQ(Data(key), before);
    // The next request is answered as usual.
    EXPECT_EQ(ReplyType(key, RequestPlayerData{true}), NetMessage::ResponsePlayerData);
}

TEST_F(DispatcherTest, TrailingPaddingIsIgnored) {
    const LoginKey key = Login(Guid(1));
    engine::NetOutgoingMessage msg = MakeRequest(key, RequestPlayerData{true});
    msg.Write(std::uint8_t{0});
    EXPECT_EQ(Send(msg).size(), 1u);
}

TEST_F(DispatcherTest, OnlyUseThisCarGoesUnanswered) {
    const LoginKey key = PlayerWithCar();
    EXPECT_EQ(ReplyType(key, UseThisCar{0}), 0);
    // The story finish is answered with its empty reply.
    const auto replies = Send(MakeRequest(key, RequestFinishStoryGame{}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].LengthBytes(), 2u);
    EXPECT_EQ(engine::NetBuffer(replies[0].Data()).ReadUInt16(), NetMessage::ResponseFinishStoryGame);
}

TEST_F(DispatcherTest, ARepeatedRequestIsServedAndNoted) {
    const LoginKey key = PlayerWithCar();
    engine::LogCapture log;
    EXPECT_TRUE(Call<ResponseWatchVideoReward>(key, RequestWatchVideoReward{}).ok);
    EXPECT_FALSE(log.Contains("same request"));
    // Identical bytes: a retry or a second video, the server cannot tell; it serves both.
    EXPECT_TRUE(Call<ResponseWatchVideoReward>(key, RequestWatchVideoReward{}).ok);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "same request of type 131"));
    EXPECT_EQ(Counters(key).LookADRewardToday, 2);
}

TEST_F(DispatcherTest, SeedingIsIdempotentAndCoversEveryTrack) {
    const int tracks = static_cast<int>(rules_->Tracks().size());
    EXPECT_EQ(BotSeeder::Seed(dispatcher_->Context()), BotSeeder::DefaultBotCount * tracks);
    EXPECT_EQ(BotSeeder::Seed(dispatcher_->Context()), 0);
    Open(); // as at the next start-up
    EXPECT_EQ(BotSeeder::Seed(dispatcher_->Context()), 0);
    for (int track = 0; track < tracks; ++track) {
        EXPECT_EQ(store_->GhostRecordCount(track), BotSeeder::DefaultBotCount) << track;
    }
    EXPECT_EQ(store_->RankedCarCount(), BotSeeder::DefaultBotCount);
    // A larger count adds only the new bots.
    EXPECT_EQ(BotSeeder::Seed(dispatcher_->Context(), BotSeeder::DefaultBotCount + 1), tracks);
}

TEST_F(DispatcherTest, ProgressSurvivesARestartAndTheSchemaIsCurrent) {
    const LoginKey key = PlayerWithCar();
    ASSERT_TRUE(Call<ResponseUnlockAchievement>(key, RequestUnlockAchievement{0}).ok);
    const PlayerData before = Data(key);
    Open();
    EXPECT_EQ(store_->SchemaVersion(), ServerStore::LatestSchemaVersion());
    // The key handed out before the restart still holds.
    const ResponsePlayerData reply = Call<ResponsePlayerData>(key, RequestPlayerData{true});
    EXPECT_EQ(reply.playerData, before);
}

TEST_F(DispatcherTest, ADatabaseFromANewerServerIsRefused) {
    store_->Db().Execute("INSERT INTO schema_version (version) VALUES (999)");
    dispatcher_.reset();
    store_.reset();
    EXPECT_THROW(ServerStore(folder_ / "server.db"), DatabaseError);
}

} // namespace
} // namespace streetrace::server
