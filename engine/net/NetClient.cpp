/*
 * Runs one client connection over ENet, split between the calling threads and a socket thread.
 * Connect, Disconnect and SendMessage check or change the atomic status_ and then Post the work,
 * which Impl carries out on the socket thread. ENet events arrive through Service: a connect event
 * sends the stored hello, the server's Accept allows data to flow, and a disconnect ends in
 * Finish, which reports the reason. OpenSocket has to run before any of this; CloseSocket says
 * goodbye, waits a limited time and destroys the host.
 */
#include "engine/net/NetClient.h"

#include "engine/net/EnetLibrary.h"
#include "engine/net/NetPacket.h"

#include <enet/enet.h>

#include <chrono>

namespace engine {

namespace {

// Longest wait for the server to acknowledge the goodbye when shutting down.
constexpr enet_uint32 kCloseWaitMs = 1000;

} // namespace

// Everything here belongs to the socket thread.
struct NetClient::Impl {
    explicit Impl(NetClient& client) : owner(client) {}

    void Connect(const std::string& address, std::uint16_t port, std::vector<std::uint8_t> helloPacket,
                 NetConnectionId id);
    void Disconnect(const std::string& reason);
    void Send(const std::vector<std::uint8_t>& packet, bool reliable);
    void Handle(ENetEvent& event);
    void HandlePacket(const ENetPacket& packet);
    void CheckSilence();
    // The connection is gone: forget the peer and report it.
    void Finish(const std::string& reason);

    NetClient& owner;
    ENetHost* host = nullptr;
    // Null when there is neither a connection nor an attempt. Handle ignores events of a peer
    // other than this one.
    ENetPeer* peer = nullptr;
    NetConnectionId connection = 0;
    // 0 until the server's Accept has been read.
    std::uint64_t serverIdentifier = 0;
    // Built when Connect is called but kept here, because it can be sent only once ENet reports
    // the connection up.
    std::vector<std::uint8_t> hello;
    bool reachedServer = false; // the ENet connection is up (handshake sent)
    bool accepted = false;      // the server accepted the handshake
    std::string goodbyeReason;  // what the server said before disconnecting
    std::string localReason;    // what we said when disconnecting
    // A reading of ENet's wrapping clock, so compare it through EnetLibrary::Elapsed or Latest.
    enet_uint32 lastHeard = 0;
};

NetClient::NetClient(NetPeerConfiguration configuration)
    : NetPeer(std::move(configuration)), impl_(std::make_unique<Impl>(*this)) {}

// Has to happen here: by the time the base destructor runs, impl_ is already destroyed, and posted
// work uses it.
NetClient::~NetClient() { Shutdown(); }

void NetClient::OpenSocket() {
    EnetLibrary::Initialize();
    // A null address means the host accepts no incoming connections, and it has a single peer
    // slot, so Impl::Connect must free the old peer before opening a new one. The zeros leave
    // bandwidth unlimited.
    impl_->host = enet_host_create(nullptr, 1, NetPacket::kChannelCount, 0, 0);
    if (impl_->host == nullptr) {
        throw NetException("could not open a client socket");
    }
    // One byte more than the largest message body, for the kind byte that HandlePacket reads in
    // front of it.
    impl_->host->maximumPacketSize = Configuration().maximumMessageSize + 1;
}

void NetClient::Connect(const std::string& host, std::uint16_t port, const NetOutgoingMessage& hail) {
    if (!IsRunning()) {
        throw NetException("Connect: start the client first");
    }
    // An attempt still in progress counts as free, so a second Connect replaces it. The exchange
    // below fails if the status changed after this load, for example because the server accepted
    // just then.
    NetConnectionStatus expected = status_.load();
    const bool free = expected == NetConnectionStatus::None || expected == NetConnectionStatus::Disconnected ||
                      expected == NetConnectionStatus::InitiatedConnect;
    if (!free || !status_.compare_exchange_strong(expected, NetConnectionStatus::InitiatedConnect)) {
        throw NetException("Connect: a connection is already open or closing");
    }
    const NetConnectionId id = nextConnection_++;
    auto helloPacket = NetPacket::MakeHello(Configuration().appIdentifier, UniqueIdentifier(), hail.Data());
    // The lambda owns copies of the host name and packet because it runs later on another thread;
    // mutable lets it move the packet out.
    Post([this, host, port, packet = std::move(helloPacket), id]() mutable {
        impl_->Connect(host, port, std::move(packet), id);
    });
}

void NetClient::Disconnect(std::string_view reason) {
    // Does nothing unless a connection is open or being opened. The status changes here on the
    // calling thread, before the posted work runs, so a second Disconnect returns early.
    NetConnectionStatus expected = status_.load();
    if (expected != NetConnectionStatus::InitiatedConnect && expected != NetConnectionStatus::Connected) {
        return;
    }
    // Fails when the socket thread has just reported the connection gone: then nothing is left to close.
    if (!status_.compare_exchange_strong(expected, NetConnectionStatus::Disconnecting)) {
        return;
    }
    Post([this, text = std::string(reason)] { impl_->Disconnect(text); });
}

NetSendResult NetClient::SendMessage(const NetOutgoingMessage& message, NetDeliveryMethod method) {
    if (method == NetDeliveryMethod::Unknown) {
        throw NetException("SendMessage: no delivery method");
    }
    CheckMessageSize(message.LengthBytes());
    // Only a snapshot: the connection may end before the socket thread takes the packet. Queued
    // therefore does not mean sent, and Impl::Send reports such a loss with a warning message.
    if (ConnectionStatus() != NetConnectionStatus::Connected) {
        return NetSendResult::FailedNotConnected;
    }
    auto packet = NetPacket::MakeData(method, message.Data());
    const bool reliable = NetPacket::IsReliable(method);
    if (!Post([this, packet = std::move(packet), reliable] { impl_->Send(packet, reliable); })) {
        return NetSendResult::FailedNotConnected;
    }
    return NetSendResult::Queued;
}

void NetClient::Service(std::uint32_t timeoutMs) {
    Impl& impl = *impl_;
    // Sends what earlier work has queued before the wait for events begins.
    enet_host_flush(impl.host);
    ENetEvent event;
    if (enet_host_service(impl.host, &event, timeoutMs) > 0) {
        // Waits at most once, then drains the events that are already there without blocking
        // again.
        do {
            impl.Handle(event);
        } while (enet_host_check_events(impl.host, &event) > 0);
    }
    // Runs after the events, so packets that have just arrived count as signs of life.
    impl.CheckSilence();
}

void NetClient::CloseSocket(const std::string& reason) {
    Impl& impl = *impl_;
    if (impl.peer != nullptr && impl.peer->state == ENET_PEER_STATE_CONNECTED) {
        impl.localReason = reason;
        EnetLibrary::Send(impl.peer, NetPacket::MakeGoodbye(reason), true);
        // The later variant lets queued packets, the goodbye among them, go out before the
        // disconnect.
        enet_peer_disconnect_later(impl.peer, 0);
    }
    // Wait for the disconnect to be acknowledged (also one Disconnect started just before).
    if (impl.peer != nullptr &&
        (impl.peer->state == ENET_PEER_STATE_DISCONNECT_LATER || impl.peer->state == ENET_PEER_STATE_DISCONNECTING)) {
        const enet_uint32 start = enet_time_get();
        ENetEvent event;
        // Handle clears peer through Finish when the disconnect event comes, which ends the loop
        // early. Waiting in steps of 10 ms lets the time limit be checked in between.
        while (impl.peer != nullptr && EnetLibrary::Elapsed(start, enet_time_get()) < kCloseWaitMs) {
            if (enet_host_service(impl.host, &event, 10) > 0) {
                impl.Handle(event);
            }
        }
    }
    // Still here means the attempt never connected or the wait ran out. A reset raises no event,
    // so Finish has to be called by hand.
    if (impl.peer != nullptr) {
        enet_peer_reset(impl.peer);
        impl.Finish(reason);
    }
    enet_host_destroy(impl.host);
    impl.host = nullptr;
    // Also covers a shutdown without a peer, when Finish has not run here.
    status_ = NetConnectionStatus::Disconnected;
}

// --- socket thread -----------------------------------------------------------------------

void NetClient::Impl::Connect(const std::string& address, std::uint16_t port, std::vector<std::uint8_t> helloPacket,
                              NetConnectionId id) {
    // Neither call raises an event for the old peer, so Finish reports its end. That must come
    // before connection takes the new id, or the report would carry the wrong one.
    if (peer != nullptr) {
        if (peer->state == ENET_PEER_STATE_CONNECTED) {
            enet_peer_disconnect_now(peer, 0);
        } else {
            enet_peer_reset(peer);
        }
        Finish("Connection attempt abandoned");
        // Finish has just stored Disconnected over the state that NetClient::Connect set for this
        // new attempt.
        owner.status_ = NetConnectionStatus::InitiatedConnect;
    }
    connection = id;
    serverIdentifier = 0;
    reachedServer = false;
    accepted = false;
    goodbyeReason.clear();
    localReason.clear();
    hello = std::move(helloPacket);
    // Reported before the name is resolved, so a failure below still reads as connecting followed
    // by disconnected.
    owner.DeliverStatus(connection, 0, NetConnectionStatus::InitiatedConnect, "Connecting");

    ENetAddress target{};
    // The lookup blocks the socket thread until it has an answer.
    if (enet_address_set_host(&target, address.c_str()) != 0) {
        Finish("Could not resolve the host name " + address);
        return;
    }
    target.port = port;
    peer = enet_host_connect(host, &target, NetPacket::kChannelCount, 0);
    if (peer == nullptr) {
        Finish("Could not start a connection");
        return;
    }
    const NetPeerConfiguration& config = owner.Configuration();
    const enet_uint32 timeoutMs = EnetLibrary::Milliseconds(config.connectionTimeout);
    enet_peer_ping_interval(peer, EnetLibrary::Milliseconds(config.pingInterval));
    // Equal minimum and maximum make ENet give up after the same silence whatever the round-trip
    // time; 0 keeps its default limit.
    enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
}

void NetClient::Impl::Disconnect(const std::string& reason) {
    // The connection ended before this work ran, and Finish has already reported it.
    if (peer == nullptr) {
        return;
    }
    // Kept for the disconnect event or CheckSilence, whichever ends the connection. When
    // connected, this method does not call Finish itself.
    localReason = reason;
    owner.DeliverStatus(connection, serverIdentifier, NetConnectionStatus::Disconnecting, reason);
    if (peer->state == ENET_PEER_STATE_CONNECTED) {
        EnetLibrary::Send(peer, NetPacket::MakeGoodbye(reason), true);
        enet_peer_disconnect_later(peer, 0);
    } else {
        // Still opening: ENet has nothing to say goodbye to.
        enet_peer_reset(peer);
        Finish(reason);
    }
}

void NetClient::Impl::Send(const std::vector<std::uint8_t>& packet, bool reliable) {
    // An open ENet connection is not enough: data waits for the server's Accept.
    if (peer == nullptr || !accepted || !EnetLibrary::Send(peer, packet, reliable)) {
        owner.DeliverNote(NetIncomingMessageType::WarningMessage, "Dropped a message: not connected");
    }
}

void NetClient::Impl::Handle(ENetEvent& event) {
    if (event.peer != peer) {
        // Only the server we connected to may talk to us.
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            // A received packet belongs to the receiver, so it must be freed even when it is
            // ignored.
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_CONNECT) {
            enet_peer_reset(event.peer);
        }
        return;
    }
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        reachedServer = true;
        lastHeard = enet_time_get();
        EnetLibrary::Send(peer, hello, true);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        lastHeard = enet_time_get();
        HandlePacket(*event.packet);
        // Reached for malformed packets too, because HandlePacket catches NetReadError itself.
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        peer = nullptr;
        // The most specific reason wins: the server's goodbye, then our own reason, then no answer
        // at all, and a time-out if nothing else explains it.
        if (!goodbyeReason.empty()) {
            Finish(goodbyeReason);
        } else if (!localReason.empty()) {
            Finish(localReason);
        } else if (!reachedServer) {
            Finish("Could not connect: no answer from the server");
        } else {
            Finish("Connection timed out");
        }
        break;
    case ENET_EVENT_TYPE_NONE: break;
    }
}

void NetClient::Impl::HandlePacket(const ENetPacket& packet) {
    // Without a kind byte there is nothing to read, and dataLength - 1 would wrap to a huge
    // payload size.
    if (packet.dataLength == 0) {
        return;
    }
    const std::uint8_t kind = packet.data[0];
    const std::span<const std::uint8_t> payload(packet.data + 1, packet.dataLength - 1);
    try {
        if (kind == NetPacket::Goodbye) {
            // Only remembered here; the connection ends with the disconnect event. The default
            // text matters because Handle takes an empty reason to mean that no goodbye came.
            goodbyeReason = NetPacket::ReadGoodbye(payload);
            if (goodbyeReason.empty()) {
                goodbyeReason = "Disconnected by the server";
            }
        } else if (kind == NetPacket::Accept && !accepted) {
            // Read before accepted is set, so a malformed Accept throws and leaves the handshake
            // open.
            serverIdentifier = NetPacket::ReadAccept(payload);
            accepted = true;
            // Set before the status message is delivered, so an application that reacts to the
            // message can send at once.
            owner.status_ = NetConnectionStatus::Connected;
            owner.DeliverStatus(connection, serverIdentifier, NetConnectionStatus::Connected, "Connected");
        } else if (const NetDeliveryMethod method = NetPacket::DataMethod(kind);
                   method != NetDeliveryMethod::Unknown && accepted) {
            auto message = owner.NewMessage(NetIncomingMessageType::Data, payload);
            message->SetSender(connection, serverIdentifier);
            message->SetDeliveryMethod(method);
            owner.Deliver(std::move(message));
        } else {
            owner.DeliverNote(NetIncomingMessageType::WarningMessage,
                              "Dropped an unexpected packet of kind " + std::to_string(kind));
        }
    } catch (const NetReadError& error) {
        owner.DeliverNote(NetIncomingMessageType::WarningMessage,
                          std::string("Dropped a malformed packet: ") + error.what());
    }
}

void NetClient::Impl::CheckSilence() {
    if (peer == nullptr || !reachedServer) {
        return; // a connect attempt is bounded by ENet's own time-out
    }
    // ENet notes when an acknowledgement last came in; a live server answers the pings.
    // (0 until the first acknowledgement.)
    const enet_uint32 last =
        peer->lastReceiveTime == 0 ? lastHeard : EnetLibrary::Latest(peer->lastReceiveTime, lastHeard);
    // The unsigned difference survives the clock's wrap: from 4294967000 to 704 is 1000 ms. With a
    // 5 s setting the connection is dropped once more than 5000 ms have passed.
    if (EnetLibrary::Elapsed(last, enet_time_get()) >
        EnetLibrary::Milliseconds(owner.Configuration().connectionTimeout)) {
        enet_peer_reset(peer);
        // If we were already disconnecting, our own reason is reported rather than a time-out.
        Finish(localReason.empty() ? "Connection timed out" : localReason);
    }
}

// The reason may refer to goodbyeReason or localReason, so neither may be cleared here before it
// is delivered. serverIdentifier is also left alone, so the last status still names the server;
// the next Connect resets all three.
void NetClient::Impl::Finish(const std::string& reason) {
    peer = nullptr;
    accepted = false;
    reachedServer = false;
    owner.status_ = NetConnectionStatus::Disconnected;
    owner.DeliverStatus(connection, serverIdentifier, NetConnectionStatus::Disconnected, reason);
}

} // namespace engine
