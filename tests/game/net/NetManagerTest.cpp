// The network manager against a loopback server: one request at a time, the 30 s limits on the
// virtual clock, the retry, the end of a wait, the receive step and bad input.
#include "NetTest.h"

#include "game/data/PlayerData.h"
#include "game/net/LoginKey.h"
#include "game/net/NetHelper.h"
#include "game/protocol/NetMessage.h"

#include "engine/core/Log.h"
#include "engine/net/NetOutgoingMessage.h"

#include <gtest/gtest.h>

using namespace DevAroridi;

namespace {

class NetManagerTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        MakeNetUI();
    }
    NetManager& Connected() {
        StartServer();
        NetManager& net = MakeNetManager();
        EXPECT_TRUE(NetHelper::RequestMedalRanking(0));
        EXPECT_TRUE(ServerReceives());
        net.ForceStopWaitResponse();
        return net;
    }
    static engine::NetOutgoingMessage Reply(uint16_t type) {
        engine::NetOutgoingMessage msg;
        msg.Write(type);
        return msg;
    }
    // A reply 140 that renames the current car: visible in the store once handled.
    static engine::NetOutgoingMessage Rename(const std::string& name) {
        engine::NetOutgoingMessage msg = Reply(NetMessage::ResponseSetCarName);
        msg.Write(true);
        msg.Write(name);
        return msg;
    }
    static std::string CarName() {
        const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
        return car ? car->playerCarBaseData.playerName : "?";
    }
    static void GiveACar() {
        PlayerData player;
        player.OwnCars.resize(1);
        GameDataManager::Instance().MyPlayer = player;
    }
};

TEST_F(NetManagerTest, ARequestHandedOverWhileAnotherIsUnderWayIsDropped) {
    NetManager& net = Connected();
    ASSERT_TRUE(NetHelper::RequestGhostRanking(1, 2));
    const std::vector<uint8_t> first = net.curSendingMsgData;
    EXPECT_FALSE(NetHelper::RequestMedalRanking(3)) << "second request of the same frame";
    EXPECT_EQ(net.curSendingMsgData, first);
    EXPECT_EQ(net.expectReceiveMsgType, NetMessage::ResponseGhostRanking);
    auto sent = ServerReceives();
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, first);
    Frames(3);
    EXPECT_EQ(server->ReadMessage(), nullptr) << "nothing else left";
}

TEST_F(NetManagerTest, ARequestThatDoesNotWaitBlocksOnlyWhileConnecting) {
    StartServer();
    NetManager& net = MakeNetManager();
    net.expectReceiveMsgType = 1234;
    ASSERT_TRUE(NetHelper::RequestUnlockAchievement(AchievementType::Speed));
    EXPECT_TRUE(net.isWaitingServerResponse) << "still connecting";
    EXPECT_TRUE(SpinnerShown()) << "connecting shows the spinner, centred";
    EXPECT_FALSE(NetHelper::RequestMedalRanking(0));
    ASSERT_TRUE(ServerReceives());
    EXPECT_FALSE(net.isWaitingServerResponse);
    EXPECT_FALSE(SpinnerShown());
    EXPECT_EQ(net.expectReceiveMsgType, 1234) << "a request that does not wait names no awaited reply";
    // Connected now: it is sent in the call and releases the manager at once.
    ASSERT_TRUE(NetHelper::RequestUnlockAchievement(AchievementType::Speed));
    EXPECT_FALSE(net.isWaitingServerResponse);
    EXPECT_TRUE(NetHelper::RequestMedalRanking(0));
}

// Frames of a quarter second: a frame counts as at most a third of a second of game time.
constexpr double kQuarter = 0.25;

TEST_F(NetManagerTest, NoReplyFor30SecondsShowsTheTimeOutAndRetrySendsTheSameBytes) {
    NetManager& net = Connected();
    net.loginKey.PlayerID = 5;
    net.loginKey.Key = 6;
    engine::LogCapture log;
    ASSERT_TRUE(NetHelper::RequestMedalRanking(2)); // sent within the call
    EXPECT_TRUE(SpinnerShown());

    Frames(119, kQuarter); // 29.75 s
    EXPECT_TRUE(net.isWaitingServerResponse);
    EXPECT_FALSE(RetryDialogShown());
    Frames(1, kQuarter); // 30 s
    EXPECT_FALSE(net.isWaitingServerResponse);
    EXPECT_FALSE(SpinnerShown());
    EXPECT_TRUE(RetryDialogShown());
    EXPECT_EQ(LastMessageLine(), "连接超时");
    EXPECT_TRUE(log.Contains("等待消息超时: 134"));

    auto first = ServerReceives();
    ASSERT_TRUE(first);
    DialogUI::Instance->OnNetRetry(); // "Retry"
    EXPECT_FALSE(RetryDialogShown());
    auto again = ServerReceives();
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *first);
    WireReader(*again).Header(133, 5, 6).U8(2).End();
    EXPECT_TRUE(net.isWaitingServerResponse);
    ServerReplies(Reply(NetMessage::ResponseMedalRanking));
    EXPECT_TRUE(StepUntil([&] { return !net.isWaitingServerResponse; }));
}

TEST_F(NetManagerTest, NoServerFor30SecondsShowsTheCentredSpinnerThenTheTimeOut) {
    PointClientAt("127.0.0.1", 9); // nothing listens there
    NetManager& net = MakeNetManager();
    const StartGameServerData ticket{};
    ASSERT_TRUE(NetHelper::RequestFinishGame(ticket, true)); // a corner-spinner request
    EXPECT_TRUE(SpinnerShown());
    EXPECT_TRUE(LoadingAnimationUI::Instance->BG->activeSelf()) << "connecting is shown centred";
    Frames(120, kQuarter); // 30 s: not yet over the limit
    EXPECT_FALSE(RetryDialogShown());
    Frames(1, kQuarter);
    EXPECT_TRUE(RetryDialogShown());
    EXPECT_EQ(LastMessageLine(), "连接超时");
    EXPECT_FALSE(net.isWaitingServerResponse);
    EXPECT_FALSE(SpinnerShown());
}

TEST_F(NetManagerTest, ARequestTheLibraryRefusesGoesStraightToTheRetryDialog) {
    NetManager& net = Connected();
    engine::NetOutgoingMessage huge = net.CreateMessage(NetMessage::RequestMedalRanking, true);
    huge.WriteBytes(std::vector<uint8_t>(9 * 1024 * 1024, 0)); // over the library's size limit
    ASSERT_TRUE(net.SendNetMessageToServer(huge, NetMessage::ResponseMedalRanking, true, true));
    EXPECT_TRUE(RetryDialogShown());
    EXPECT_EQ(LastMessageLine(), "连接超时");
    EXPECT_FALSE(net.isWaitingServerResponse);
    // No wait was left running behind it to time out a later request.
    DialogUI::Instance->ShowNetRetryDialog(false);
    Frames(121, kQuarter);
    EXPECT_FALSE(RetryDialogShown());
}

TEST_F(NetManagerTest, OnlyTheAwaitedReplyEndsTheWaitAndALateOneEndsTheRetrysWait) {
    GiveACar();
    NetManager& net = Connected();
    ASSERT_TRUE(NetHelper::RequestSetCarName("Nova", 0));
    ASSERT_TRUE(ServerReceives());
    // Another type is handled in full but the wait goes on.
    engine::NetOutgoingMessage unlock = Reply(NetMessage::ResponseUnlockAchievement);
    unlock.Write(true);
    unlock.Write(uint8_t{0});
    unlock.Write(uint32_t{5});
    ServerReplies(unlock);
    ServerReplies(Rename("other"));
    ASSERT_TRUE(StepUntil([] { return GameDataManager::Instance().MyPlayer->Gold == 5; }));
    EXPECT_TRUE(net.isWaitingServerResponse);
    ASSERT_TRUE(StepUntil([] { return CarName() == "other"; }));
    EXPECT_FALSE(net.isWaitingServerResponse);

    ASSERT_TRUE(NetHelper::RequestSetCarName("Nova", 0));
    Frames(120, kQuarter);
    ASSERT_TRUE(RetryDialogShown());
    net.RetrySendCurrentMessage();
    ASSERT_TRUE(ServerReceives());
    ServerReplies(Rename("late")); // the first request's answer, after its time-out
    ASSERT_TRUE(StepUntil([] { return CarName() == "late"; }));
    EXPECT_FALSE(net.isWaitingServerResponse);
}

TEST_F(NetManagerTest, AtMostOneIncomingMessageIsHandledPerFrame) {
    GiveACar();
    Connected();
    ServerReplies(Rename("one"));
    ServerReplies(Rename("two"));
    // Give loopback ample time to queue both before any frame runs; the frame that handles the
    // first must leave the second for the next one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(StepUntil([] { return CarName() != ""; }));
    EXPECT_EQ(CarName(), "one");
    Frames(1);
    EXPECT_EQ(CarName(), "two");
}

TEST_F(NetManagerTest, BadRepliesAreLoggedAndDroppedAndTheConnectionGoesOn) {
    GiveACar();
    GameDataManager::Instance().MyPlayer->Gold = 50;
    const PlayerData before = *GameDataManager::Instance().MyPlayer;
    Connected();
    engine::LogCapture log;

    std::vector<engine::NetOutgoingMessage> bad;
    bad.push_back(Reply(NetMessage::ReplyLogin)); // cut off before its flag
    bad.push_back(Reply(199));                    // no such type
    {
        engine::NetOutgoingMessage m; // a single byte: not even a type
        m.Write(uint8_t{104});
        bad.push_back(m);
    }
    {
        engine::NetOutgoingMessage m = Reply(NetMessage::ResponsePlayerData); // 255 daily pairs announced, none sent
        m.Write(false);
        m.Write(true);
        m.Write(uint8_t{255});
        bad.push_back(m);
    }
    {
        engine::NetOutgoingMessage m = Reply(NetMessage::ResponseCreateCar); // a string count of 4 GB
        m.Write(true);
        m.WriteVariableUInt32(0xFFFFFFFFu);
        bad.push_back(m);
    }
    {
        engine::NetOutgoingMessage m = Reply(NetMessage::ResponsePlayerData); // JSON that does not fit
        m.Write(false);
        m.Write(false);
        m.Write(std::string(R"({"Gold": "lots"})"));
        m.Write(std::string("{}"));
        bad.push_back(m);
    }
    {
        engine::NetOutgoingMessage m = Reply(NetMessage::ResponseCreateCar); // no player data at all
        m.Write(true);
        m.Write(std::string("null"));
        bad.push_back(m);
    }
    for (const auto& m : bad) ServerReplies(m);
    ServerReplies(Rename("after"));
    ASSERT_TRUE(StepUntil([] { return CarName() == "after"; }));

    int dropped = 0;
    for (const auto& entry : log.Entries()) dropped += entry.message == "无法处理该消息";
    EXPECT_EQ(dropped, static_cast<int>(bad.size()));
    PlayerData expected = before;
    expected.OwnCars[0].playerCarBaseData.playerName = "after";
    EXPECT_EQ(*GameDataManager::Instance().MyPlayer, expected);
}

TEST_F(NetManagerTest, TheDispatcherConsumesTheTypeOnlyForARegisteredHandler) {
    MakeNetManager();
    engine::NetOutgoingMessage unknown = Reply(150);
    unknown.Write(uint8_t{1});
    auto in = Incoming(unknown);
    EXPECT_FALSE(MessageHandlerManager::Instance().ProcessMessage(*in));
    EXPECT_EQ(in->Position(), 0u);
    EXPECT_THROW(MessageHandlerManager::Instance().RegisterHandler(NetMessage::ReplyLogin,
                                                                   std::make_shared<ClientBaseMsgHandler>()),
                 std::logic_error);
}

TEST_F(NetManagerTest, InitRegistersOncePerRunAndFailsWithoutAnAddress) {
    NetManager& net = MakeNetManager();
    const size_t handlers = MessageHandlerManager::Instance().AllMessageHandler.size();
    EXPECT_EQ(handlers, 18u);
    EXPECT_TRUE(net.Init()) << "a second Init of the run does not register again";
    MessageHandlerManager::Instance().Clear(); // a restart
    EXPECT_TRUE(net.Init());
    EXPECT_EQ(MessageHandlerManager::Instance().AllMessageHandler.size(), handlers);

    PointClientAt("no-such-host.invalid", 5055);
    EXPECT_FALSE(net.Init());
    PointClientAt("127.0.0.1", 0);
    EXPECT_FALSE(net.Init());
}

// --- the login key in stored settings ------------------------------------------------------------

TEST_F(NetTest, TheStoredLoginKeyRoundTripsAndADamagedOneCountsAsNone) {
    using engine::StoredSettings;
    LoginKey key;
    key.PlayerID = 4294967295u;
    key.Key = 65535;
    key.WriteToDisk();
    LoginKey read;
    read.ReadFromDisk();
    EXPECT_TRUE(read.IsValid);
    EXPECT_EQ(read.PlayerID, 4294967295u);
    EXPECT_EQ(read.Key, 65535);

    // Clearing keeps what is in memory: the next request still carries it.
    read.ClearKeyOnDisk();
    EXPECT_FALSE(read.IsValid);
    EXPECT_EQ(read.PlayerID, 4294967295u);
    EXPECT_FALSE(StoredSettings::HasKey(LoginKey::PlayerIDKey));

    struct Case {
        const char* name;
        std::function<void()> store;
    };
    auto both = [](const char* id, auto key) {
        return [=] {
            StoredSettings::SetString(LoginKey::PlayerIDKey, id);
            if constexpr (std::is_same_v<decltype(key), int>) StoredSettings::SetInt(LoginKey::KeyKey, key);
            else StoredSettings::SetString(LoginKey::KeyKey, key);
        };
    };
    const std::vector<Case> none = {
        {"only the id", [] { StoredSettings::SetString(LoginKey::PlayerIDKey, "12"); }},
        {"only the key", [] { StoredSettings::SetInt(LoginKey::KeyKey, 3); }},
        {"id not a number", both("12a", 3)},
        {"id too large", both("4294967296", 3)},
        {"key too large", both("12", 70000)},
        {"key of the wrong kind", both("12", "3")},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        StoredSettings::DeleteAll();
        c.store();
        LoginKey k;
        k.PlayerID = 1;
        k.Key = 2;
        k.ReadFromDisk();
        EXPECT_FALSE(k.IsValid);
        EXPECT_EQ(k.PlayerID, 1u);
        EXPECT_EQ(k.Key, 2);
    }

    // A damaged key does not stop the client from being made, and is gone afterwards.
    StoredSettings::SetString(LoginKey::PlayerIDKey, "garbage");
    StoredSettings::SetInt(LoginKey::KeyKey, 3);
    NetManager& net = MakeNetManager();
    EXPECT_FALSE(net.loginKey.IsValid);
    EXPECT_FALSE(StoredSettings::HasKey(LoginKey::PlayerIDKey));
}

} // namespace
