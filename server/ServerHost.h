#pragma once
// The server on the network: a NetServer that admits clients with the shared application
// identifier and hail text, hands every data message to the dispatcher and sends its replies
// back over the same connection.
#include "server/MessageDispatcher.h"

#include "engine/net/NetServer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace streetrace::server {

class ServerHost {
public:
    struct Options {
        std::string address = "0.0.0.0";
        std::uint16_t port = 0; // 0: any free port (see Port)
        int maximumConnections = 1024;
    };

    ServerHost(MessageDispatcher& dispatcher, const Options& options);
    ~ServerHost();

    // Opens the socket; raises engine::NetException when it cannot.
    void Start();
    std::uint16_t Port() const { return server_.Port(); }
    std::size_t ConnectionCount() const { return server_.ConnectionCount(); }

    // Handles every message that has arrived, waiting up to `wait` for the first one. Returns how
    // many were handled.
    int Pump(std::chrono::milliseconds wait);
    // Pumps until `stop` is set.
    void Run(const std::atomic<bool>& stop);
    void Shutdown();

private:
    void HandleMessage(engine::NetIncomingMessage& msg);

    MessageDispatcher& dispatcher_;
    engine::NetServer server_;
};

} // namespace streetrace::server
