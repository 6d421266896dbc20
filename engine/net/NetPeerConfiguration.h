#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace engine {

// Settings of a NetClient or NetServer, read when it starts. Client and server must use the
// same application identifier: the server refuses a handshake carrying another one.
struct NetPeerConfiguration {
    explicit NetPeerConfiguration(std::string identifier) : appIdentifier(std::move(identifier)) {}

    std::string appIdentifier;
    // Seconds without traffic after which the peer sends a ping, so a quiet link stays known alive.
    float pingInterval = 120.0f;
    // Seconds without hearing from the remote after which the connection is dropped
    // ("Connection timed out"); also the limit of a connect attempt. Must exceed pingInterval.
    float connectionTimeout = 150.0f;
    // Server: seconds a new connection has to send its handshake before it is dropped.
    float handshakeTimeout = 10.0f;

    // Server: the address and port to listen on. Port 0 takes a free port (NetServer::Port).
    // The client ignores both and takes a free local port.
    std::string localAddress = "0.0.0.0";
    std::uint16_t port = 0;

    // Server: how many accepted connections it holds at once (1..4095). One more is refused
    // with "server full"; a few slots beyond the cap carry handshakes and refusals.
    int maximumConnections = 1024;
    // The largest message body sent or received; larger sends throw NetException.
    std::size_t maximumMessageSize = 8u * 1024u * 1024u;
    // Queue DebugMessage notes too (warnings and errors always are).
    bool debugMessages = false;

    // Throws NetException naming the first bad setting.
    void Validate() const;
};

} // namespace engine
