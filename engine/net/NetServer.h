#pragma once
#include "engine/net/NetPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Listens for NetClients. A new connection is served only once its handshake (see NetPacket)
// carries the server's application identifier, the approver accepts its hail message and the
// server holds fewer than maximumConnections; otherwise the client is told why (a Goodbye,
// "server full" for the last) and disconnected. A connection that sends no
// handshake within the handshake time-out is dropped.
//
// Status messages, each naming the connection as SenderConnection: Connected once a
// connection is accepted, Disconnecting after Disconnect, Disconnected with the reason (the
// client's goodbye text, ours, or "Connection timed out"). Refused connections report nothing
// but a debug note.
class NetServer : public NetPeer {
public:
    struct Approval {
        bool approved = true;
        std::string reason; // sent to the client when refused

        static Approval Accept() { return {}; }
        static Approval Refuse(std::string why) { return {false, std::move(why)}; }
    };
    // Decides on a connection from its hail message. It runs on the socket thread, so it may look
    // only at the message and at data that does not change while the server runs. An exception
    // it throws (a NetReadError from a malformed hail, say) refuses the connection.
    using Approver = std::function<Approval(NetIncomingMessage& hail)>;

    explicit NetServer(NetPeerConfiguration configuration);
    ~NetServer() override;

    // Set before Start; without one every hail is accepted.
    void SetApprover(Approver approver) { approver_ = std::move(approver); }

    // The port the socket is bound to (the chosen one when the settings asked for port 0).
    std::uint16_t Port() const { return port_; }

    // Queues `message` for one connection. FailedNotConnected when the connection is not
    // (or no longer) connected. Throws NetException for a message over the size limit or an
    // Unknown method.
    NetSendResult SendMessage(const NetOutgoingMessage& message, NetConnectionId connection, NetDeliveryMethod method);
    // Says goodbye with `reason` and closes the connection.
    void Disconnect(NetConnectionId connection, std::string_view reason);

    // The accepted connections, as the socket thread last reported them.
    std::vector<NetConnectionId> Connections() const;
    std::size_t ConnectionCount() const;

protected:
    void OpenSocket() override;
    void Service(std::uint32_t timeoutMs) override;
    void CloseSocket(const std::string& reason) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Approver approver_;
    std::uint16_t port_ = 0;

    mutable std::mutex connectedMutex_;
    std::set<NetConnectionId> connected_;
};

} // namespace engine
