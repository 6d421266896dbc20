#pragma once
// The server on the network: a NetServer that admits clients with the shared application
// identifier and hail text (up to maximumConnections; one more hears "server full"), hands
// every data message to the dispatcher and sends its replies back over the same connection,
// holding them back or closing the connection when the dispatcher says so.
#include "server/MessageDispatcher.h"

#include "engine/net/NetServer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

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
    using Clock = std::chrono::steady_clock;
    // Replies held back, due in order of their connection's requests.
    struct HeldReplies {
        engine::NetConnectionId connection = 0;
        Clock::time_point due;
        std::vector<engine::NetOutgoingMessage> replies;
        bool close = false;
    };

    void HandleMessage(engine::NetIncomingMessage& msg);
    void Send(engine::NetConnectionId connection, const std::vector<engine::NetOutgoingMessage>& replies, bool close);
    void SendDueReplies();
    // How long Pump may wait before a held reply is due.
    std::chrono::milliseconds UntilNextDue(std::chrono::milliseconds wait) const;

    MessageDispatcher& dispatcher_;
    engine::NetServer server_;
    std::deque<HeldReplies> held_;
    // Connections being closed: what they still send is not served.
    std::set<engine::NetConnectionId> closing_;
};

} // namespace streetrace::server
