/*
 * Accepts clients on an ENet host and carries each from handshake to removal. Service passes
 * ENet's events to Handle, which creates a Connection on connect, sends its packets to
 * HandleHandshake until it is approved and to HandlePacket afterwards, and calls Drop when ENet
 * reports the end. Refuse and Close only start an ending; Drop completes it. The connections map
 * is touched by the socket thread alone, so the public functions post tasks by id, and connected_,
 * under its own mutex, is the copy of the accepted ids that the application's thread may read.
 */
#include "engine/net/NetServer.h"

#include "engine/net/EnetLibrary.h"
#include "engine/net/NetPacket.h"

#include <enet/enet.h>

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// Longest wait for the clients to acknowledge the goodbye when shutting down.
constexpr enet_uint32 kCloseWaitMs = 1000;
// How often handshake and silence time-outs are checked.
constexpr enet_uint32 kSweepIntervalMs = 50;
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// Peer slots beyond the cap, so that a client over it can still be told "server full" (ENet
// drops a connect it has no slot for without a word) and handshakes can run while it is full.
constexpr int kRefusalSlots = 64;
constexpr int kMaximumPeers = 4095; // ENet's peer id limit

} // namespace

// Everything here belongs to the socket thread.
struct NetServer::Impl {
    // The connections map owns it through a pointer, so its address holds while the map grows;
    // ENet's peer keeps that address in its data field.
    struct Connection {
        NetConnectionId id = 0;
        ENetPeer* peer = nullptr;
        std::uint64_t remoteIdentifier = 0;
        bool approved = false;
        bool closing = false; // goodbye sent; waiting for ENet to finish
        enet_uint32 openedAt = 0;
        enet_uint32 lastHeard = 0;
        std::string goodbyeReason; // what the client said before disconnecting
        std::string localReason;   // what we said
    };

    explicit Impl(NetServer& server) : owner(server) {}

    void Handle(ENetEvent& event);
    void HandleHandshake(Connection& connection, std::uint8_t kind, std::span<const std::uint8_t> payload);
    void HandlePacket(Connection& connection, std::uint8_t kind, std::span<const std::uint8_t> payload);
    void Refuse(Connection& connection, const std::string& reason);
    void Close(Connection& connection, const std::string& reason);
    // The connection is gone: forget it and, when it had been accepted, report it.
    void Drop(NetConnectionId id, const std::string& reason);
    void Sweep();
    Connection* Find(NetConnectionId id);

    NetServer& owner;
    ENetHost* host = nullptr;
    std::unordered_map<NetConnectionId, std::unique_ptr<Connection>> connections;
    NetConnectionId nextConnection = 1;
    enet_uint32 lastSweep = 0;
    int accepted = 0; // approved connections not yet dropped
};

NetServer::NetServer(NetPeerConfiguration configuration)
    : NetPeer(std::move(configuration)), impl_(std::make_unique<Impl>(*this)) {}

// The socket thread calls this class's overrides and uses impl_, so it is joined here, before they
// are destroyed.
NetServer::~NetServer() { Shutdown(); }

void NetServer::OpenSocket() {
    EnetLibrary::Initialize();
    const NetPeerConfiguration& config = Configuration();
    ENetAddress address{};
    if (config.localAddress.empty() || config.localAddress == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
    } else if (enet_address_set_host_ip(&address, config.localAddress.c_str()) != 0) {
        throw NetException("not an IPv4 address: " + config.localAddress);
    }
    address.port = config.port;
    // The default 1024 gives 1088 slots. Near ENet's limit the spare ones shrink: 4050 gives 4095,
    // so 45 remain, and 4095 leaves none.
    const int peers = std::min(config.maximumConnections + kRefusalSlots, kMaximumPeers);
    ENetHost* host = enet_host_create(&address, static_cast<std::size_t>(peers), NetPacket::kChannelCount, 0, 0);
    if (host == nullptr) {
        throw NetException("could not listen on " + config.localAddress + ":" + std::to_string(config.port));
    }
    // One more for the kind byte, which the message limit does not count.
    host->maximumPacketSize = config.maximumMessageSize + 1;
    // ENet asks for 256 KB; a burst from hundreds of clients at once overflows that and costs
    // resends. The kernel caps the request at its own maximum.
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    ENetAddress bound{};
    if (enet_socket_get_address(host->socket, &bound) != 0) {
        enet_host_destroy(host);
        throw NetException("could not read the bound port back");
    }
    port_ = bound.port;
    impl_->host = host;
    impl_->lastSweep = enet_time_get();
}

NetSendResult NetServer::SendMessage(const NetOutgoingMessage& message, NetConnectionId connection,
                                     NetDeliveryMethod method) {
    if (method == NetDeliveryMethod::Unknown) {
        throw NetException("SendMessage: no delivery method");
    }
    CheckMessageSize(message.LengthBytes());
    {
        // A quick answer for the caller. A connection being closed stays in connected_ until Drop,
        // so its messages still pass here and are turned down in the task.
        std::lock_guard lock(connectedMutex_);
        if (connected_.count(connection) == 0) {
            return NetSendResult::FailedNotConnected;
        }
    }
    auto packet = NetPacket::MakeData(method, message.Data());
    const bool reliable = NetPacket::IsReliable(method);
    // The task holds the id and its own copy of the bytes, not a Connection pointer, because the
    // connection may be dropped before the task runs. Queued therefore means handed to the socket
    // thread, not sent.
    const bool posted = Post([this, connection, packet = std::move(packet), reliable] {
        Impl::Connection* c = impl_->Find(connection);
        if (c == nullptr || !c->approved || c->closing || !EnetLibrary::Send(c->peer, packet, reliable)) {
            DeliverNote(NetIncomingMessageType::WarningMessage,
                        "Dropped a message: connection " + std::to_string(connection) + " is not connected");
        }
    });
    return posted ? NetSendResult::Queued : NetSendResult::FailedNotConnected;
}

void NetServer::Disconnect(NetConnectionId connection, std::string_view reason) {
    Post([this, connection, text = std::string(reason)] {
        Impl::Connection* c = impl_->Find(connection);
        if (c != nullptr && !c->closing) {
            // The application has been told only of approved connections, so only those get a
            // status. It is queued ahead of the Disconnected that Drop delivers later.
            if (c->approved) {
                DeliverStatus(c->id, c->remoteIdentifier, NetConnectionStatus::Disconnecting, text);
            }
            impl_->Close(*c, text);
        }
    });
}

std::vector<NetConnectionId> NetServer::Connections() const {
    std::lock_guard lock(connectedMutex_);
    return {connected_.begin(), connected_.end()};
}

std::size_t NetServer::ConnectionCount() const {
    std::lock_guard lock(connectedMutex_);
    return connected_.size();
}

void NetServer::Service(std::uint32_t timeoutMs) {
    Impl& impl = *impl_;
    // Sends what the tasks have just queued before waiting for new traffic.
    enet_host_flush(impl.host);
    ENetEvent event;
    if (enet_host_service(impl.host, &event, timeoutMs) > 0) {
        do {
            impl.Handle(event);
        } while (enet_host_check_events(impl.host, &event) > 0);
    }
    if (EnetLibrary::Elapsed(impl.lastSweep, enet_time_get()) >= kSweepIntervalMs) {
        impl.lastSweep = enet_time_get();
        impl.Sweep();
    }
}

void NetServer::CloseSocket(const std::string& reason) {
    Impl& impl = *impl_;
    for (auto& [id, connection] : impl.connections) {
        if (!connection->closing) {
            impl.Close(*connection, reason);
        }
    }
    const enet_uint32 start = enet_time_get();
    ENetEvent event;
    // A finished disconnect comes back as an event, and Handle then drops the connection; the loop
    // ends early once the map is empty.
    while (!impl.connections.empty() && EnetLibrary::Elapsed(start, enet_time_get()) < kCloseWaitMs) {
        if (enet_host_service(impl.host, &event, 10) > 0) {
            impl.Handle(event);
        }
    }
    // Ids are gathered first because Drop erases from the map. A reset ends a peer at once without
    // telling the client or raising an event, so Drop is called by hand.
    std::vector<NetConnectionId> left;
    for (auto& [id, connection] : impl.connections) {
        left.push_back(id);
        enet_peer_reset(connection->peer);
    }
    for (NetConnectionId id : left) {
        impl.Drop(id, reason);
    }
    // Last, because Drop still writes to the peers, whose memory belongs to the host.
    enet_host_destroy(impl.host);
    impl.host = nullptr;
}

// --- socket thread -----------------------------------------------------------------------

NetServer::Impl::Connection* NetServer::Impl::Find(NetConnectionId id) {
    auto it = connections.find(id);
    return it == connections.end() ? nullptr : it->second.get();
}

void NetServer::Impl::Handle(ENetEvent& event) {
    Connection* connection = static_cast<Connection*>(event.peer->data);
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        const NetPeerConfiguration& config = owner.Configuration();
        const enet_uint32 timeoutMs = EnetLibrary::Milliseconds(config.connectionTimeout);
        enet_peer_ping_interval(event.peer, EnetLibrary::Milliseconds(config.pingInterval));
        // Zero keeps ENet's default retry limit. With equal minimum and maximum, an unanswered
        // reliable packet ends the connection at the configured time and not sooner.
        enet_peer_timeout(event.peer, 0, timeoutMs, timeoutMs);
        auto fresh = std::make_unique<Connection>();
        fresh->id = nextConnection++;
        fresh->peer = event.peer;
        fresh->openedAt = fresh->lastHeard = enet_time_get();
        event.peer->data = fresh.get();
        connections.emplace(fresh->id, std::move(fresh));
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        // An empty packet has no kind byte, and taking one from its length would wrap around.
        if (connection != nullptr && event.packet->dataLength > 0) {
            connection->lastHeard = enet_time_get();
            const std::uint8_t kind = event.packet->data[0];
            const std::span<const std::uint8_t> payload(event.packet->data + 1, event.packet->dataLength - 1);
            // An approved connection is still heard while closing, so that a goodbye from the
            // client is noted. A refused one is not.
            if (connection->approved) {
                HandlePacket(*connection, kind, payload);
            } else if (!connection->closing) {
                HandleHandshake(*connection, kind, payload);
            }
        }
        // A received packet is ours to free, even when ignored. The payload span points into it,
        // so handlers must copy what they keep.
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (connection != nullptr) {
            // The client's words come before ours: if it says goodbye while we are closing it, its
            // reason is reported. With neither recorded, the end counts as a time-out.
            const std::string reason = !connection->goodbyeReason.empty() ? connection->goodbyeReason
                                       : !connection->localReason.empty() ? connection->localReason
                                                                          : "Connection timed out";
            Drop(connection->id, reason);
        }
        break;
    case ENET_EVENT_TYPE_NONE: break;
    }
}

// The checks run from the packet itself to the approver and then the cap, and the first failure
// refuses with its own reason. The approver runs on the socket thread, so no traffic is serviced
// until it returns.
void NetServer::Impl::HandleHandshake(Connection& connection, std::uint8_t kind,
                                      std::span<const std::uint8_t> payload) {
    if (kind != NetPacket::Hello) {
        Refuse(connection, "Expected a handshake");
        return;
    }
    NetPacket::HelloFields hello;
    try {
        hello = NetPacket::ReadHello(payload);
    } catch (const NetReadError&) {
        Refuse(connection, "Malformed handshake");
        return;
    }
    if (hello.version != NetPacket::kProtocolVersion) {
        Refuse(connection, "Unsupported protocol version " + std::to_string(hello.version));
        return;
    }
    if (hello.appIdentifier != owner.Configuration().appIdentifier) {
        Refuse(connection, "Wrong application identifier");
        return;
    }
    Approval approval;
    if (owner.approver_) {
        NetIncomingMessage hail(NetIncomingMessageType::Data, hello.hail);
        hail.SetSender(connection.id, hello.uniqueIdentifier);
        // A throwing approver counts as a refusal; the details go to the application, not to the
        // client.
        try {
            approval = owner.approver_(hail);
        } catch (const std::exception& error) {
            approval = Approval::Refuse("Connection refused");
            owner.DeliverNote(NetIncomingMessageType::WarningMessage,
                              std::string("Connection approval failed: ") + error.what());
        }
    }
    if (!approval.approved) {
        Refuse(connection, approval.reason.empty() ? "Connection refused" : approval.reason);
        return;
    }
    // Connections being closed count until Drop: with a cap of 2 and one of two clients just
    // kicked, a third is refused until the kicked one is gone.
    if (accepted >= owner.Configuration().maximumConnections) {
        Refuse(connection, "server full");
        return;
    }
    connection.approved = true;
    ++accepted;
    connection.remoteIdentifier = hello.uniqueIdentifier;
    EnetLibrary::Send(connection.peer, NetPacket::MakeAccept(owner.UniqueIdentifier()), true);
    {
        // The id is added before the status is queued, so the application can send as soon as it
        // reads Connected.
        std::lock_guard lock(owner.connectedMutex_);
        owner.connected_.insert(connection.id);
    }
    owner.DeliverStatus(connection.id, connection.remoteIdentifier, NetConnectionStatus::Connected, "Connected");
}

void NetServer::Impl::HandlePacket(Connection& connection, std::uint8_t kind, std::span<const std::uint8_t> payload) {
    // The goodbye is only remembered; the connection ends with ENet's disconnect event, which
    // picks up this reason. A malformed or empty one gets the default text.
    if (kind == NetPacket::Goodbye) {
        try {
            connection.goodbyeReason = NetPacket::ReadGoodbye(payload);
        } catch (const NetReadError&) {}
        if (connection.goodbyeReason.empty()) {
            connection.goodbyeReason = "Disconnected by the client";
        }
        return;
    }
    if (connection.closing) {
        return; // we are closing it: what it still sends is of no use
    }
    // A second handshake from an accepted client ends up here too: 0xF1 is no data method, so it
    // is dropped with a warning for kind 241.
    const NetDeliveryMethod method = NetPacket::DataMethod(kind);
    if (method == NetDeliveryMethod::Unknown) {
        owner.DeliverNote(NetIncomingMessageType::WarningMessage, "Dropped an unexpected packet of kind " +
                                                                      std::to_string(kind) + " from connection " +
                                                                      std::to_string(connection.id));
        return;
    }
    auto message = owner.NewMessage(NetIncomingMessageType::Data, payload);
    message->SetSender(connection.id, connection.remoteIdentifier);
    message->SetDeliveryMethod(method);
    owner.Deliver(std::move(message));
}

// Used before approval, so the application gets no status for it, only this note when debug
// messages are on.
void NetServer::Impl::Refuse(Connection& connection, const std::string& reason) {
    owner.DeliverNote(NetIncomingMessageType::DebugMessage,
                      "Refused connection " + std::to_string(connection.id) + ": " + reason);
    Close(connection, reason);
}

void NetServer::Impl::Close(Connection& connection, const std::string& reason) {
    connection.closing = true;
    connection.localReason = reason;
    EnetLibrary::Send(connection.peer, NetPacket::MakeGoodbye(reason), true);
    // The later variant waits until queued packets have gone out, so the goodbye is not thrown
    // away. The connection stays in the map meanwhile.
    enet_peer_disconnect_later(connection.peer, 0);
}

void NetServer::Impl::Drop(NetConnectionId id, const std::string& reason) {
    auto it = connections.find(id);
    if (it == connections.end()) {
        return;
    }
    std::unique_ptr<Connection> connection = std::move(it->second);
    connections.erase(it);
    // Keeps later events on this slot from reaching the freed connection.
    connection->peer->data = nullptr;
    if (connection->approved) {
        --accepted;
        {
            // Removed before the status is queued, so an application that reads Disconnected no
            // longer finds the id in Connections.
            std::lock_guard lock(owner.connectedMutex_);
            owner.connected_.erase(id);
        }
        owner.DeliverStatus(id, connection->remoteIdentifier, NetConnectionStatus::Disconnected, reason);
    }
}

void NetServer::Impl::Sweep() {
    const NetPeerConfiguration& config = owner.Configuration();
    const enet_uint32 now = enet_time_get();
    const enet_uint32 handshakeMs = EnetLibrary::Milliseconds(config.handshakeTimeout);
    const enet_uint32 timeoutMs = EnetLibrary::Milliseconds(config.connectionTimeout);
    std::vector<NetConnectionId> silent;
    for (auto& [id, connection] : connections) {
        if (!connection->approved) {
            // Refuse leaves the entry in the map, so it can be called inside the loop. One already
            // closing is left to ENet.
            if (!connection->closing && EnetLibrary::Elapsed(connection->openedAt, now) > handshakeMs) {
                Refuse(*connection, "Handshake timed out");
            }
            continue;
        }
        // ENet notes when an acknowledgement last came in; a live client answers the pings.
        // (0 until the first acknowledgement.)
        const enet_uint32 acked = connection->peer->lastReceiveTime;
        // The later of the two signs of life counts: acknowledged at 40,000 ms, last packet at
        // 90,000 and now 200,000 gives 110,000 of silence, within a limit of 150,000.
        const enet_uint32 last = acked == 0 ? connection->lastHeard : EnetLibrary::Latest(acked, connection->lastHeard);
        if (EnetLibrary::Elapsed(last, now) > timeoutMs) {
            silent.push_back(id);
        }
    }
    for (NetConnectionId id : silent) {
        Connection* connection = Find(id);
        enet_peer_reset(connection->peer);
        Drop(id, connection->localReason.empty() ? "Connection timed out" : connection->localReason);
    }
}

} // namespace engine
