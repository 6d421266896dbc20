#pragma once
#include "engine/net/NetPeer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// One connection to a NetServer.
//
// Connecting: the ENet connection is opened, then the client's first packet is the handshake
// (NetPacket Hello): the application identifier, the client's unique identifier and the bytes
// of the hail message. The server answers Accept, and only then is the client Connected;
// a refusal arrives as Disconnected with the server's reason ("Wrong application identifier",
// or the reason its approver gave). Data before the Accept is never delivered either way.
//
// Status messages in the incoming queue: InitiatedConnect when the attempt starts, Connected,
// Disconnecting (after Disconnect), Disconnected with a reason. Once Disconnected the client may
// Connect again.
class NetClient : public NetPeer {
public:
    explicit NetClient(NetPeerConfiguration configuration);
    ~NetClient() override;

    // Starts connecting to `host` (a name or a dotted IPv4 address) at `port`. An attempt still
    // under way is abandoned (Disconnected "Connection attempt abandoned") for the new one.
    // Throws NetException when the client is not running, or is connected or disconnecting.
    void Connect(const std::string& host, std::uint16_t port, const NetOutgoingMessage& hail);
    // Says goodbye with `reason` and closes the connection. Nothing happens when there is none.
    void Disconnect(std::string_view reason);

    NetConnectionStatus ConnectionStatus() const { return status_.load(); }
    bool HasServerConnection() const { return ConnectionStatus() == NetConnectionStatus::Connected; }

    // Queues `message` for the server. FailedNotConnected unless Connected. Throws NetException
    // for a message over the size limit or an Unknown method.
    NetSendResult SendMessage(const NetOutgoingMessage& message, NetDeliveryMethod method);

protected:
    void OpenSocket() override;
    void Service(std::uint32_t timeoutMs) override;
    void CloseSocket(const std::string& reason) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<NetConnectionStatus> status_{NetConnectionStatus::None};
    NetConnectionId nextConnection_ = 1;
};

} // namespace engine
