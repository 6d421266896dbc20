// The server on a loopback socket, reached by the engine's network client.
#include "tests/server/ServerFixture.h"

#include "server/ServerHost.h"

#include "engine/net/NetClient.h"

#include <atomic>
#include <thread>

namespace streetrace::server {
namespace {

class LoopbackTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        ServerHost::Options options;
        options.address = "127.0.0.1";
        host_ = std::make_unique<ServerHost>(*dispatcher_, options);
        host_->Start();
        thread_ = std::thread([this] { host_->Run(stop_); });
    }
    void TearDown() override {
        stop_ = true;
        thread_.join();
        host_.reset();
        ServerFixture::TearDown();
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
            if (!msg || msg->MessageType() != engine::NetIncomingMessageType::StatusChanged) continue;
            const auto status = static_cast<engine::NetConnectionStatus>(msg->ReadByte());
            if (status == engine::NetConnectionStatus::Connected || status == engine::NetConnectionStatus::Disconnected) {
                return status;
            }
        }
        return engine::NetConnectionStatus::None;
    }

    // The next data message, or an empty buffer when none comes within `wait`.
    static engine::NetBuffer NextReply(engine::NetClient& client, std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            auto msg = client.WaitMessage(std::chrono::milliseconds(20));
            if (msg && msg->MessageType() == engine::NetIncomingMessageType::Data) return engine::NetBuffer(msg->Data());
        }
        return {};
    }

    std::unique_ptr<ServerHost> host_;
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
    broken.Write(NetMessage::RequestStartGame);
    login.key.WriteToNetMsg(broken);
    send(broken);
    send(MakeRequest(login.key, RequestPlayerData{false}));
    engine::NetBuffer after = NextReply(client, std::chrono::seconds(10));
    ASSERT_GT(after.LengthBytes(), 0u);
    EXPECT_EQ(after.ReadUInt16(), NetMessage::ResponsePlayerData); // the first answer is to the second request
    EXPECT_TRUE(client.HasServerConnection());
    client.Shutdown();
}

TEST_F(LoopbackTest, AWrongHailOrIdentifierIsTurnedAway) {
    engine::NetClient wrongHail(ClientConfig());
    EXPECT_EQ(Connect(wrongHail, host_->Port(), "Hello there"), engine::NetConnectionStatus::Disconnected);
    engine::NetClient wrongIdentifier(ClientConfig("OtherGame!"));
    EXPECT_EQ(Connect(wrongIdentifier, host_->Port(), CommonDefine::HailText), engine::NetConnectionStatus::Disconnected);
}

} // namespace
} // namespace streetrace::server
