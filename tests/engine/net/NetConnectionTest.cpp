// Client and server talking over loopback. Waits are bounded by a generous deadline so that a
// fault fails the test instead of hanging it; nothing here measures time.
#include "engine/net/EnetLibrary.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetPacket.h"
#include "engine/net/NetServer.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using namespace std::chrono_literals;

namespace {

constexpr const char* kAppIdentifier = "StreetRace";
constexpr const char* kHailText = "Hello racer";
// Applies to each wait separately, so a test with several failing waits can take several times
// this long.
constexpr auto kDeadline = 10s;

NetPeerConfiguration Settings(const std::string& identifier = kAppIdentifier) {
    NetPeerConfiguration config(identifier);
    config.localAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so a server's real port has to be read from Port()
    // once it has started.
    config.port = 0;
    return config;
}

NetOutgoingMessage Hail(const std::string& text) {
    NetOutgoingMessage hail;
    hail.Write(text);
    return hail;
}

// Fields copied out of a status message, so they can be checked after the message itself is gone.
struct Status {
    NetConnectionStatus status = NetConnectionStatus::None;
    std::string reason;
    NetConnectionId connection = 0;
    std::uint64_t remote = 0;
};

// Reads `peer`'s queue until a message matches, or gives up at the deadline.
std::unique_ptr<NetIncomingMessage> WaitFor(NetPeer& peer, const std::function<bool(NetIncomingMessage&)>& match) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
        // Waiting in short slices lets the loop check the deadline even when nothing arrives.
        auto message = peer.WaitMessage(50ms);
        // A message that does not match is destroyed here and cannot be waited for later. Waiting
        // for Connected, for example, swallows an InitiatedConnect queued before it.
        if (message && match(*message)) {
            // The matcher may have read from the message, so the position goes back to the start
            // for the caller.
            message->SetPosition(0);
            return message;
        }
    }
    return nullptr;
}

std::optional<Status> WaitForStatus(NetPeer& peer, NetConnectionStatus wanted) {
    auto message = WaitFor(peer, [&](NetIncomingMessage& m) {
        // The type is tested first because only a status message is known to begin with a status
        // byte. Peeking leaves that byte in place.
        return m.MessageType() == NetIncomingMessageType::StatusChanged &&
               static_cast<NetConnectionStatus>(m.PeekByte()) == wanted;
    });
    if (!message) {
        return std::nullopt;
    }
    Status status;
    // The payload is the status byte followed by the reason string, so the two reads must stay in
    // this order.
    status.status = static_cast<NetConnectionStatus>(message->ReadByte());
    status.reason = message->ReadString();
    status.connection = message->SenderConnection();
    status.remote = message->SenderUniqueIdentifier();
    return status;
}

std::unique_ptr<NetIncomingMessage> WaitForData(NetPeer& peer) {
    // Status messages and notes queued ahead of the data are dropped on the way.
    return WaitFor(peer, [](NetIncomingMessage& m) { return m.MessageType() == NetIncomingMessageType::Data; });
}

// A bare ENet host on loopback playing a server (or client) that stops answering.
class RawHost {
public:
    // With `listen` the host is bound to a loopback port and accepts connections. Without it ENet
    // gets no address, and the host can only connect outwards.
    explicit RawHost(bool listen) {
        // ENet has to be initialised before a host is created, and a RawHost may be built before
        // any client or server has started.
        EnetLibrary::Initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        host_ = enet_host_create(listen ? &address : nullptr, 4, NetPacket::kChannelCount, 0, 0);
        ENetAddress bound{};
        // The bind asked for port 0, so the port actually given is read back from the socket.
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
    }
    // Vanish clears the pointer, so a test that has already called it does not destroy the host
    // twice.
    ~RawHost() { Vanish(); }

    // Destroys the host without a word to anyone, as a crashed process would.
    void Vanish() {
        if (host_ != nullptr) {
            enet_host_destroy(host_);
            host_ = nullptr;
        }
    }
    // Null once Vanish has run, after which WaitEvent must not be called either.
    ENetHost* host() { return host_; }
    std::uint16_t port() const { return port_; }

    // Services the host until an event of `type` or the deadline; packets are copied out.
    std::optional<ENetEvent> WaitEvent(ENetEventType type, std::vector<std::uint8_t>* packet = nullptr) {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        ENetEvent event;
        while (std::chrono::steady_clock::now() < end) {
            // Servicing also sends queued packets and acknowledges received ones, so the ENet
            // connection only makes progress while a test waits here or flushes.
            if (enet_host_service(host_, &event, 10) > 0) {
                // A received packet belongs to the caller and is freed whichever event is awaited.
                // The returned event's packet pointer is therefore dead, and the bytes are to be
                // read from `packet`.
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (packet != nullptr) {
                        // Each received packet replaces the one before, so the caller ends up with
                        // the latest.
                        packet->assign(event.packet->data, event.packet->data + event.packet->dataLength);
                    }
                    enet_packet_destroy(event.packet);
                }
                if (event.type == type) {
                    return event;
                }
            }
        }
        return std::nullopt;
    }

private:
    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
};

// A server whose approver wants the hail text, and a client for it.
class NetConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Start, so the approver is in place before a client can reach the server.
        server.SetApprover([](NetIncomingMessage& hail) {
            return hail.ReadString() == kHailText ? NetServer::Approval::Accept()
                                                  : NetServer::Approval::Refuse("Wrong hail");
        });
        server.Start();
    }

    // Connects `client` and returns the server's id for the connection.
    NetConnectionId Connect(NetClient& client, const std::string& hail = kHailText) {
        // Some tests call this twice with the same client, so Start must also be harmless on a
        // client that is already running.
        client.Start();
        client.Connect("127.0.0.1", server.Port(), Hail(hail));
        // The two peers have separate queues, so waiting on the server first loses nothing from
        // the client's.
        auto accepted = WaitForStatus(server, NetConnectionStatus::Connected);
        EXPECT_TRUE(accepted.has_value());
        EXPECT_TRUE(WaitForStatus(client, NetConnectionStatus::Connected).has_value());
        // The expectations above do not stop the test, so a failed connect returns 0 as the id.
        return accepted ? accepted->connection : 0;
    }

    NetServer server{Settings()};
    NetClient client{Settings()};
};

TEST_F(NetConnectionTest, AcceptedClientAndServerExchangeReliableMessages) {
    client.Start();
    EXPECT_EQ(client.ConnectionStatus(), NetConnectionStatus::None);
    client.Connect("127.0.0.1", server.Port(), Hail(kHailText));
    // Has to be waited for before Connected, since the later wait would discard it.
    auto initiated = WaitForStatus(client, NetConnectionStatus::InitiatedConnect);
    ASSERT_TRUE(initiated);
    auto accepted = WaitForStatus(server, NetConnectionStatus::Connected);
    ASSERT_TRUE(accepted);
    // Each side's Connected message carries the unique identifier of the other side, which is
    // checked here and again for the client below.
    EXPECT_EQ(accepted->remote, client.UniqueIdentifier());
    auto connected = WaitForStatus(client, NetConnectionStatus::Connected);
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->remote, server.UniqueIdentifier());
    EXPECT_TRUE(client.HasServerConnection());
    EXPECT_EQ(server.Connections(), std::vector<NetConnectionId>{accepted->connection});

    // Requests in order, each with odd-width fields so the bytes are not aligned.
    for (std::uint16_t type = 101; type < 111; ++type) {
        NetOutgoingMessage request = client.CreateMessage();
        request.Write(type);
        // The flag takes a single bit after the 16-bit type, so the string starts at bit 17.
        request.Write(true);
        request.Write("request " + std::to_string(type));
        // Although sent as ReliableUnordered, the ten requests are expected below in sending
        // order, 101 to 110.
        ASSERT_EQ(client.SendMessage(request, NetDeliveryMethod::ReliableUnordered), NetSendResult::Queued);
    }
    for (std::uint16_t type = 101; type < 111; ++type) {
        auto request = WaitForData(server);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->SenderConnection(), accepted->connection);
        EXPECT_EQ(request->DeliveryMethod(), NetDeliveryMethod::ReliableUnordered);
        // Peeking and then reading the same value shows that the peek does not move the read
        // position.
        EXPECT_EQ(request->PeekUInt16(), type);
        EXPECT_EQ(request->ReadUInt16(), type);
        EXPECT_TRUE(request->ReadBoolean());
        EXPECT_EQ(request->ReadString(), "request " + std::to_string(type));

        NetOutgoingMessage reply = server.CreateMessage();
        // Request 101 is answered with 102, and 110 with 111. `type + 1` is an int, so the cast is
        // needed to write 16 bits again.
        reply.Write(static_cast<std::uint16_t>(type + 1));
        // 1.25 has an exact binary form, so the client can compare it for equality.
        reply.Write(1.25f);
        ASSERT_EQ(server.SendMessage(reply, request->SenderConnection(), NetDeliveryMethod::ReliableOrdered),
                  NetSendResult::Queued);
        // Recycling takes ownership of the request, so its sender had to be read before this.
        server.Recycle(std::move(request));
    }
    for (std::uint16_t type = 101; type < 111; ++type) {
        auto reply = WaitForData(client);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->SenderUniqueIdentifier(), server.UniqueIdentifier());
        EXPECT_EQ(reply->ReadUInt16(), type + 1);
        EXPECT_EQ(reply->ReadFloat(), 1.25f);
    }
    // One message per read: nothing else is queued.
    EXPECT_EQ(client.ReadMessage(), nullptr);
}

TEST_F(NetConnectionTest, RefusesAWrongIdentifierOrHailWithAReason) {
    struct Case {
        const char* identifier;
        NetOutgoingMessage hail;
        const char* reason;
    };
    std::vector<Case> cases;
    // The hail is right here, so the identifier alone brings the refusal.
    cases.push_back({"OtherGame!", Hail(kHailText), "Wrong application identifier"});
    cases.push_back({kAppIdentifier, Hail("Hello pilot"), "Wrong hail"});
    // The approver finds no string to read, and the client is expected to get a general reason
    // instead of the approver's "Wrong hail".
    cases.push_back({kAppIdentifier, NetOutgoingMessage(), "Connection refused"}); // no string at all
    for (Case& c : cases) {
        // A new client for each case, so no state or queued message carries over from the previous
        // refusal.
        NetClient stranger(Settings(c.identifier));
        stranger.Start();
        stranger.Connect("127.0.0.1", server.Port(), c.hail);
        auto refused = WaitForStatus(stranger, NetConnectionStatus::Disconnected);
        ASSERT_TRUE(refused) << c.reason;
        EXPECT_EQ(refused->reason, c.reason);
        EXPECT_FALSE(stranger.HasServerConnection());
        EXPECT_EQ(server.ConnectionCount(), 0u);
    }
    // The server never reported any of them as connected (its queue holds only notes).
    while (auto message = server.ReadMessage()) {
        EXPECT_NE(message->MessageType(), NetIncomingMessageType::StatusChanged);
    }
}

TEST_F(NetConnectionTest, CarriesAOneMegabyteMessageBothWays) {
    const NetConnectionId connection = Connect(client);
    // The fixed seed gives the same bytes on every run.
    std::mt19937 random(7);
    NetOutgoingMessage big;
    big.Write(true); // so the bytes are shifted by one bit
    // 262,144 words of 4 bytes make 1,048,576 bytes. With the leading bit the message is 8,388,609
    // bits long, so its last byte is only partly used.
    for (int i = 0; i < 1024 * 1024 / 4; ++i) {
        big.Write(static_cast<std::uint32_t>(random()));
    }
    ASSERT_EQ(client.SendMessage(big, NetDeliveryMethod::ReliableUnordered), NetSendResult::Queued);
    auto received = WaitForData(server);
    ASSERT_TRUE(received);
    // Must stop the test on a mismatch, because std::equal below reads as many bytes from the
    // received message as `big` holds.
    ASSERT_EQ(received->LengthBytes(), big.LengthBytes());
    EXPECT_TRUE(std::equal(big.Data().begin(), big.Data().end(), received->Data().begin()));

    NetOutgoingMessage echo;
    echo.WriteBytes(received->Data());
    ASSERT_EQ(server.SendMessage(echo, connection, NetDeliveryMethod::ReliableUnordered), NetSendResult::Queued);
    auto back = WaitForData(client);
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::equal(big.Data().begin(), big.Data().end(), back->Data().begin()));
}

TEST_F(NetConnectionTest, RefusesToSendOverTheLimitOrWhenNotConnected) {
    NetOutgoingMessage message;
    message.Write(std::uint16_t{110});
    client.Start();
    // The client is running but has never connected, which is reported as a result and not as an
    // exception.
    EXPECT_EQ(client.SendMessage(message, NetDeliveryMethod::ReliableUnordered), NetSendResult::FailedNotConnected);
    // The server has no connection at all yet, so this id cannot belong to one.
    EXPECT_EQ(server.SendMessage(message, 12345, NetDeliveryMethod::ReliableUnordered),
              NetSendResult::FailedNotConnected);

    NetOutgoingMessage tooBig;
    // One byte over the limit. The client is still unconnected, so the exception also shows that
    // the size is judged ahead of the missing connection.
    tooBig.WriteBytes(std::vector<std::uint8_t>(client.Configuration().maximumMessageSize + 1));
    EXPECT_THROW(client.SendMessage(tooBig, NetDeliveryMethod::ReliableUnordered), NetException);
}

TEST_F(NetConnectionTest, ServerSeesTheClientLeaveAndTheClientCanComeBack) {
    const NetConnectionId first = Connect(client);
    client.Disconnect("Bye now");
    // The client passes through Disconnecting before Disconnected, and both arrive on the same
    // queue, so they are waited for in that order.
    EXPECT_TRUE(WaitForStatus(client, NetConnectionStatus::Disconnecting));
    auto left = WaitForStatus(server, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->connection, first);
    EXPECT_EQ(left->reason, "Bye now");
    auto gone = WaitForStatus(client, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->reason, "Bye now");
    EXPECT_EQ(server.ConnectionCount(), 0u);

    const NetConnectionId second = Connect(client);
    // A returning client gets a new id, so an id kept from before does not name the new
    // connection.
    EXPECT_NE(second, first);
    EXPECT_TRUE(client.HasServerConnection());
    // Connecting again is refused only once connected; during an attempt it replaces that attempt,
    // as the next test shows.
    EXPECT_THROW(client.Connect("127.0.0.1", server.Port(), Hail(kHailText)), NetException);

    client.Shutdown("Quit");
    auto quit = WaitForStatus(server, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->connection, second);
    EXPECT_EQ(quit->reason, "Quit");
    EXPECT_EQ(client.ConnectionStatus(), NetConnectionStatus::Disconnected);
}

TEST_F(NetConnectionTest, ANewConnectReplacesAnAttemptStillUnderWay) {
    std::uint16_t deadPort = 0;
    {
        // Destroyed at the end of this block, which frees the port while `deadPort` keeps its
        // number.
        RawHost closed(true); // a port that was free a moment ago, now with nobody behind it
        deadPort = closed.port();
    }
    client.Start();
    client.Connect("127.0.0.1", deadPort, Hail(kHailText));
    // Makes sure the first attempt has begun before the second Connect replaces it.
    ASSERT_TRUE(WaitForStatus(client, NetConnectionStatus::InitiatedConnect));
    client.Connect("127.0.0.1", server.Port(), Hail(kHailText));
    // The end of the old attempt is reported ahead of the new connection. Waiting for Connected
    // first would throw this message away.
    auto abandoned = WaitForStatus(client, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(abandoned);
    EXPECT_EQ(abandoned->reason, "Connection attempt abandoned");
    EXPECT_TRUE(WaitForStatus(client, NetConnectionStatus::Connected));
    EXPECT_TRUE(WaitForStatus(server, NetConnectionStatus::Connected));
}

TEST_F(NetConnectionTest, ClientHearsWhyTheServerClosedIt) {
    const NetConnectionId connection = Connect(client);
    server.Disconnect(connection, "Kicked");
    auto kicked = WaitForStatus(client, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(kicked);
    EXPECT_EQ(kicked->reason, "Kicked");

    // The Disconnected from the kick has already been read, so the next one on the client's queue
    // belongs to the shutdown.
    Connect(client);
    server.Shutdown("Server closing");
    auto closed = WaitForStatus(client, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->reason, "Server closing");
}

TEST(NetServerTest, AClientOverTheCapIsToldTheServerIsFull) {
    NetPeerConfiguration config = Settings();
    // Two clients fill the server, so the third is the first one over the cap.
    config.maximumConnections = 2;
    NetServer server(config);
    server.Start();
    auto connect = [&](NetClient& c) {
        c.Start();
        c.Connect("127.0.0.1", server.Port(), Hail(kHailText));
    };
    NetClient first(Settings()), second(Settings()), third(Settings());
    connect(first);
    connect(second);
    ASSERT_TRUE(WaitForStatus(first, NetConnectionStatus::Connected));
    ASSERT_TRUE(WaitForStatus(second, NetConnectionStatus::Connected));

    connect(third);
    // Being over the cap must reach the client as a Disconnected with a reason, not as silence
    // until a timeout.
    auto refused = WaitForStatus(third, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(refused) << "the client over the cap heard nothing";
    EXPECT_EQ(refused->reason, "server full");
    EXPECT_EQ(server.ConnectionCount(), 2u);

    // A place that frees up can be taken.
    first.Disconnect("Bye");
    ASSERT_TRUE(WaitForStatus(first, NetConnectionStatus::Disconnected));
    // The first client may hear of its own leaving before the server has dropped the connection.
    // Retrying at once could meet a full server again, so the server's count is awaited first, and
    // its messages are discarded meanwhile.
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (server.ConnectionCount() > 1 && std::chrono::steady_clock::now() < end) server.WaitMessage(20ms);
    // The same client object tries again after its refusal.
    connect(third);
    EXPECT_TRUE(WaitForStatus(third, NetConnectionStatus::Connected));
    EXPECT_EQ(server.ConnectionCount(), 2u);
}

TEST(NetClientTest, MustBeStartedBeforeConnecting) {
    NetClient client(Settings());
    // The call throws because Start was not called, so it does not matter whether anything listens
    // on this port.
    EXPECT_THROW(client.Connect("127.0.0.1", 9, Hail(kHailText)), NetException);
}

TEST(NetClientTest, SettingsAreChecked) {
    NetPeerConfiguration config = Settings();
    // Equal values are already invalid: the timeout has to be longer than the ping interval. The
    // constructor accepts them, and Start is what throws.
    config.connectionTimeout = config.pingInterval;
    NetClient client(config);
    EXPECT_THROW(client.Start(), NetException);
    EXPECT_FALSE(client.IsRunning());
}

TEST(NetClientTest, TimesOutWhenTheServerIsGone) {
    RawHost fake(true);
    NetPeerConfiguration config = Settings();
    // Five ping intervals fit into the timeout below, so the settings pass Start's check and the
    // loss is still noticed quickly.
    config.pingInterval = 0.1f;
    config.connectionTimeout = 0.5f;
    NetClient client(config);
    client.Start();
    client.Connect("127.0.0.1", fake.port(), Hail(kHailText));

    std::vector<std::uint8_t> hello;
    auto received = fake.WaitEvent(ENET_EVENT_TYPE_RECEIVE, &hello);
    ASSERT_TRUE(received);
    // Needed before the reads below: on an empty packet `hello.size() - 1` would wrap round to a
    // huge length.
    ASSERT_FALSE(hello.empty());
    ASSERT_EQ(hello[0], NetPacket::Hello);
    // The first byte is the packet's kind, and the reader takes only what follows it.
    auto fields = NetPacket::ReadHello({hello.data() + 1, hello.size() - 1});
    EXPECT_EQ(fields.appIdentifier, kAppIdentifier);
    EXPECT_EQ(fields.uniqueIdentifier, client.UniqueIdentifier());
    EXPECT_EQ(NetBuffer(fields.hail).ReadString(), kHailText);

    // Plays the server's part of the handshake. 42 is the unique identifier the client then
    // reports as `remote`. The peer belongs to the fake host, so this must come before Vanish.
    EnetLibrary::Send(received->peer, NetPacket::MakeAccept(42), true);
    // Sending only queues the packet, and nothing services this host afterwards, so without the
    // flush the accept would never leave.
    enet_host_flush(fake.host());
    auto connected = WaitForStatus(client, NetConnectionStatus::Connected);
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->remote, 42u);

    fake.Vanish();
    auto lost = WaitForStatus(client, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->reason, "Connection timed out");
}

TEST(NetClientTest, ReportsAConnectAttemptNobodyAnswers) {
    std::uint16_t port = 0;
    {
        RawHost closed(true); // a port that was free a moment ago, now with nobody behind it
        port = closed.port();
    }
    NetPeerConfiguration config = Settings();
    config.pingInterval = 0.1f;
    config.connectionTimeout = 0.5f;
    NetClient client(config);
    client.Start();
    client.Connect("127.0.0.1", port, Hail(kHailText));
    auto failed = WaitForStatus(client, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(failed);
    // An attempt that never got through has its own reason, distinct from the "Connection timed
    // out" of an established connection that is lost.
    EXPECT_EQ(failed->reason, "Could not connect: no answer from the server");
}

TEST(NetServerTest, DropsAConnectionThatNeverSendsTheHandshake) {
    NetPeerConfiguration config = Settings();
    // Short, so the server soon gives up on a peer that sends no Hello.
    config.handshakeTimeout = 0.2f;
    NetServer server(config);
    server.Start();
    RawHost silent(false);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server.Port();
    // This opens a connection at ENet's level only. The server still expects a Hello packet, which
    // is never sent.
    ASSERT_NE(enet_host_connect(silent.host(), &address, NetPacket::kChannelCount, 0), nullptr);
    ASSERT_TRUE(silent.WaitEvent(ENET_EVENT_TYPE_CONNECT));

    std::vector<std::uint8_t> goodbye;
    // Waiting keeps the host serviced and acknowledging, so the server drops it for the missing
    // Hello and not because the link went dead.
    ASSERT_TRUE(silent.WaitEvent(ENET_EVENT_TYPE_RECEIVE, &goodbye));
    ASSERT_FALSE(goodbye.empty());
    EXPECT_EQ(goodbye[0], NetPacket::Goodbye);
    EXPECT_EQ(NetPacket::ReadGoodbye({goodbye.data() + 1, goodbye.size() - 1}), "Handshake timed out");
    // The goodbye comes before the disconnect. Waiting for the disconnect first would have thrown
    // the goodbye's bytes away.
    EXPECT_TRUE(silent.WaitEvent(ENET_EVENT_TYPE_DISCONNECT));
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST(NetServerTest, ServerSeesAVanishedClientTimeOut) {
    NetPeerConfiguration config = Settings();
    config.pingInterval = 0.1f;
    config.connectionTimeout = 0.5f;
    NetServer server(config);
    server.Start();
    RawHost client(false);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server.Port();
    ENetPeer* peer = enet_host_connect(client.host(), &address, NetPacket::kChannelCount, 0);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(client.WaitEvent(ENET_EVENT_TYPE_CONNECT));
    // Performs the client's half of the handshake by hand, with 99 as its unique identifier. The
    // temporary hail lives until the end of this statement, long enough for MakeHello to read its
    // data.
    EnetLibrary::Send(peer, NetPacket::MakeHello(kAppIdentifier, 99, Hail(kHailText).Data()), true);
    // Pushes the Hello out now, since the wait that follows services only the server.
    enet_host_flush(client.host());
    auto accepted = WaitForStatus(server, NetConnectionStatus::Connected);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->remote, 99u);

    // No goodbye is sent, so the server can learn of the loss only through its own timeout.
    client.Vanish();
    auto lost = WaitForStatus(server, NetConnectionStatus::Disconnected);
    ASSERT_TRUE(lost);
    // The loss is reported under the id given at Connected, which lets a server match it to its
    // own records.
    EXPECT_EQ(lost->connection, accepted->connection);
    EXPECT_EQ(lost->reason, "Connection timed out");
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

} // namespace
