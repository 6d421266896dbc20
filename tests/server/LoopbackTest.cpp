// The server on a loopback socket, reached by the engine's network client.
#include "tests/server/ServerFixture.h"

#include "server/ServerHost.h"

#include "engine/net/NetClient.h"

#include <atomic>
#include <optional>
#include <thread>

namespace streetrace::server {
namespace {

// Runs a ServerHost on its own thread and talks to it with engine clients over a loopback socket,
// so connecting, sending and closing are tested along with the dispatcher. A host with default
// options is up before each test body; a test that needs other options or key limits calls
// StartHost again, which replaces host and dispatcher together. The waiting helpers read the
// client's queue and drop what they are not looking for, so a test has to take its replies before
// it waits for the disconnect.
class LoopbackTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        StartHost({});
    }
    // The host goes first: its thread works on the dispatcher and the store, which the base class
    // destroys.
    void TearDown() override {
        StopHost();
        ServerFixture::TearDown();
    }
    // A server on loopback with these settings and a dispatcher with these key limits.
    void StartHost(ServerHost::Options options, const LoginKeyLimits& limits = {}) {
        // The running host refers to the dispatcher that is replaced on the next line, so its
        // thread has to be over by then.
        StopHost();
        dispatcher_ = std::make_unique<MessageDispatcher>(*store_, *rules_, limits);
        options.address = "127.0.0.1";
        host_ = std::make_unique<ServerHost>(*dispatcher_, options);
        host_->Start();
        // StopHost leaves the flag set; without this a second host would be told to stop as soon
        // as it runs.
        stop_ = false;
        thread_ = std::thread([this] { host_->Run(stop_); });
    }
    // Does nothing without a host, so the first StartHost may call it too. The order is fixed:
    // raise the flag, wait until Run has returned, and only then destroy the host that Run was
    // working on.
    void StopHost() {
        if (!host_) return;
        stop_ = true;
        thread_.join();
        host_.reset();
    }

    static engine::NetPeerConfiguration ClientConfig(const char* identifier = CommonDefine::AppIdentifier) {
        engine::NetPeerConfiguration config(identifier);
        config.pingInterval = CommonDefine::PingInterval;
        config.connectionTimeout = CommonDefine::ConnectionTimeOut;
        return config;
    }

    // Connects with a hail; the status the attempt ends in.
    static engine::NetConnectionStatus Connect(engine::NetClient& client, std::uint16_t port, const char* hailText) {
        client.Start();
        engine::NetOutgoingMessage hail;
        hail.Write(hailText);
        client.Connect("127.0.0.1", port, hail);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            auto msg = client.WaitMessage(std::chrono::milliseconds(100));
            // Steps between the start and the outcome are status changes too; they are read and
            // passed over. None is returned only when ten seconds bring neither outcome.
            if (!msg || msg->MessageType() != engine::NetIncomingMessageType::StatusChanged) continue;
            const auto status = static_cast<engine::NetConnectionStatus>(msg->ReadByte());
            if (status == engine::NetConnectionStatus::Connected ||
                status == engine::NetConnectionStatus::Disconnected) {
                return status;
            }
        }
        return engine::NetConnectionStatus::None;
    }

    // Reads the client's queue until its connection ends; the reason, or nothing at the deadline.
    static std::optional<std::string> WaitForDisconnect(engine::NetClient& client) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            auto msg = client.WaitMessage(std::chrono::milliseconds(20));
            if (!msg || msg->MessageType() != engine::NetIncomingMessageType::StatusChanged) continue;
            // The status byte comes before the reason text in the message, so it has to be read
            // first.
            if (static_cast<engine::NetConnectionStatus>(msg->ReadByte()) == engine::NetConnectionStatus::Disconnected)
                return msg->ReadString();
        }
        return std::nullopt;
    }

    // The next data message, or an empty buffer when none comes within `wait`.
    static engine::NetBuffer NextReply(engine::NetClient& client, std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            auto msg = client.WaitMessage(std::chrono::milliseconds(20));
            // Anything but data is dropped here, a status change included: a disconnect read by
            // this loop is lost to a later WaitForDisconnect.
            if (msg && msg->MessageType() == engine::NetIncomingMessageType::Data)
                return engine::NetBuffer(msg->Data());
        }
        // Callers check the length before they read a type from the buffer.
        return {};
    }

    std::unique_ptr<ServerHost> host_;
    // Atomic because the test's thread sets it while the server's thread is inside Run.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(LoopbackTest, LoginAndPlayerDataOverTheNetworkSurviveAMalformedMessage) {
    engine::NetClient client(ClientConfig());
    ASSERT_EQ(Connect(client, host_->Port(), CommonDefine::HailText), engine::NetConnectionStatus::Connected);
    auto send = [&](const engine::NetOutgoingMessage& msg) {
        return client.SendMessage(msg, engine::NetDeliveryMethod::ReliableUnordered);
    };

    ASSERT_EQ(send(MakeRequest({}, AskLogin{0, Guid(1)})), engine::NetSendResult::Queued);
    engine::NetBuffer loginReply = NextReply(client, std::chrono::seconds(10));
    ASSERT_GT(loginReply.LengthBytes(), 0u);
    // Reading the type moves the buffer on to the body, where ReplyLogin::Read has to begin.
    ASSERT_EQ(loginReply.ReadUInt16(), NetMessage::ReplyLogin);
    const ReplyLogin login = ReplyLogin::Read(loginReply);
    ASSERT_TRUE(login.ok);

    send(MakeRequest(login.key, RequestPlayerData{true}));
    engine::NetBuffer dataReply = NextReply(client, std::chrono::seconds(10));
    ASSERT_GT(dataReply.LengthBytes(), 0u);
    ASSERT_EQ(dataReply.ReadUInt16(), NetMessage::ResponsePlayerData);
    const ResponsePlayerData data = ResponsePlayerData::Read(dataReply);
    EXPECT_EQ(data.version, rules_->Version());

    // A cut-short start request: dropped, no answer, the connection stays.
    engine::NetOutgoingMessage broken;
    // Only the type and the key are written; the fields of the start request are left out.
    broken.Write(NetMessage::RequestStartGame);
    login.key.WriteToNetMsg(broken);
    send(broken);
    // A good request behind the broken one shows the silence without waiting for a timeout: an
    // answer to the broken one would be expected ahead of this one's.
    send(MakeRequest(login.key, RequestPlayerData{false}));
    engine::NetBuffer after = NextReply(client, std::chrono::seconds(10));
    ASSERT_GT(after.LengthBytes(), 0u);
    EXPECT_EQ(after.ReadUInt16(), NetMessage::ResponsePlayerData); // the first answer is to the second request
    EXPECT_TRUE(client.HasServerConnection());
    client.Shutdown();
}

// Disconnected means the server refused. Had it merely ignored the client, Connect would run to
// its deadline and return None, and the test would fail.
TEST_F(LoopbackTest, AWrongHailOrIdentifierIsTurnedAway) {
    engine::NetClient wrongHail(ClientConfig());
    EXPECT_EQ(Connect(wrongHail, host_->Port(), "Hello there"), engine::NetConnectionStatus::Disconnected);
    engine::NetClient wrongIdentifier(ClientConfig("OtherGame!"));
    EXPECT_EQ(Connect(wrongIdentifier, host_->Port(), CommonDefine::HailText),
              engine::NetConnectionStatus::Disconnected);
}

TEST_F(LoopbackTest, TheClientOverTheCapHearsTheServerIsFull) {
    ServerHost::Options options;
    options.maximumConnections = 1;
    StartHost(options);
    engine::NetClient first(ClientConfig());
    ASSERT_EQ(Connect(first, host_->Port(), CommonDefine::HailText), engine::NetConnectionStatus::Connected);
    engine::NetClient second(ClientConfig());
    // Connect is not used for this client, because it would consume the status message that
    // carries the reason checked below.
    second.Start();
    engine::NetOutgoingMessage hail;
    hail.Write(CommonDefine::HailText);
    second.Connect("127.0.0.1", host_->Port(), hail);
    EXPECT_EQ(WaitForDisconnect(second), "server full");
    EXPECT_EQ(host_->ConnectionCount(), 1u);
}

TEST_F(LoopbackTest, AGuessingConnectionGetsItsAnswersLateThenIsClosed) {
    LoginKeyLimits limits;
    // With these limits the first wrong key is answered at once, the second after 20 ms, and the
    // third after 40 ms, twice the hold before, together with the close.
    limits.slowAfter = 1;
    limits.closeAfter = 3;
    limits.firstHold = std::chrono::milliseconds(20);
    limits.longestHold = std::chrono::milliseconds(40);
    StartHost({}, limits);
    const LoginKey key = Login(Guid(1)); // straight through the dispatcher: the account exists

    engine::NetClient guesser(ClientConfig());
    ASSERT_EQ(Connect(guesser, host_->Port(), CommonDefine::HailText), engine::NetConnectionStatus::Connected);
    for (int k = 1; k <= limits.closeAfter; ++k) {
        // k runs from 1 to 3, and an XOR with a number other than zero changes the key, so no
        // guess can be the right one by accident.
        const LoginKey guess{key.PlayerID, static_cast<std::uint16_t>(key.Key ^ k)};
        guesser.SendMessage(MakeRequest(guess, RequestPlayerData{true}), engine::NetDeliveryMethod::ReliableUnordered);
    }
    // Every guess is answered, the held ones too, in order; then the server closes the connection.
    for (int k = 1; k <= limits.closeAfter; ++k) {
        engine::NetBuffer reply = NextReply(guesser, std::chrono::seconds(10));
        ASSERT_GT(reply.LengthBytes(), 0u) << "answer " << k;
        EXPECT_EQ(reply.ReadUInt16(), NetMessage::NotifyLoginKeyError);
    }
    // The reason is still in the queue because the loop above stops at the third answer and reads
    // no further.
    EXPECT_EQ(WaitForDisconnect(guesser), "Too many wrong login keys");

    // The player's checks are paused now; a client that logs in again gets a new key and is served.
    engine::NetClient player(ClientConfig());
    ASSERT_EQ(Connect(player, host_->Port(), CommonDefine::HailText), engine::NetConnectionStatus::Connected);
    // The same guid as in the direct login, so this is the guessed-at player and not a new
    // account.
    player.SendMessage(MakeRequest({}, AskLogin{0, Guid(1)}), engine::NetDeliveryMethod::ReliableUnordered);
    engine::NetBuffer loginReply = NextReply(player, std::chrono::seconds(10));
    ASSERT_EQ(loginReply.ReadUInt16(), NetMessage::ReplyLogin);
    const ReplyLogin login = ReplyLogin::Read(loginReply);
    ASSERT_TRUE(login.ok);
    player.SendMessage(MakeRequest(login.key, RequestPlayerData{true}), engine::NetDeliveryMethod::ReliableUnordered);
    engine::NetBuffer data = NextReply(player, std::chrono::seconds(10));
    ASSERT_GT(data.LengthBytes(), 0u);
    EXPECT_EQ(data.ReadUInt16(), NetMessage::ResponsePlayerData);
}

} // namespace
} // namespace streetrace::server
