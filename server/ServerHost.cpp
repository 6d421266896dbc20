/*
 * Runs the server's network loop and decides when each reply leaves. Pump takes the arrived
 * messages one by one and HandleMessage sorts them by type: requests go to the dispatcher, a lost
 * connection is cleaned up after, library messages go to the log. An answer is sent at once or
 * queued in held_ until it is due. SendDueReplies looks through that queue at the end of a Pump,
 * so held replies leave only while Pump keeps being called.
 */
#include "server/ServerHost.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace streetrace::server {

namespace {

engine::NetPeerConfiguration Configure(const ServerHost::Options& options) {
    engine::NetPeerConfiguration config(CommonDefine::AppIdentifier);
    config.pingInterval = CommonDefine::PingInterval;
    config.connectionTimeout = CommonDefine::ConnectionTimeOut;
    config.localAddress = options.address;
    config.port = options.port;
    config.maximumConnections = options.maximumConnections;
    // Requests are small and the largest reply (a player's data with every car, log and decal)
    // stays far below this; anything bigger is not a request of the game.
    config.maximumMessageSize = 1024 * 1024;
    return config;
}

std::string ConnectionName(engine::NetConnectionId connection) { return "connection " + std::to_string(connection); }

// A text from the other side (a goodbye reason), made safe for one log line.
std::string Printable(std::string text) {
    // The cast keeps bytes from 0x80 up, such as those of UTF-8 letters: as a signed char they
    // would be negative and count as control characters.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return text.size() > 200 ? text.substr(0, 200) + "..." : text;
}

} // namespace

ServerHost::ServerHost(MessageDispatcher& dispatcher, const Options& options)
    : dispatcher_(dispatcher), server_(Configure(options)) {
    // Set in the constructor, so the hail check is in place before Start opens the socket.
    server_.SetApprover([](engine::NetIncomingMessage& hail) {
        // The hail is one string; anything else (a NetReadError included) refuses the connection.
        if (hail.ReadString() != CommonDefine::HailText) return engine::NetServer::Approval::Refuse("Wrong hail");
        return engine::NetServer::Approval::Accept();
    });
}

ServerHost::~ServerHost() { Shutdown(); }

void ServerHost::Start() { server_.Start(); }

void ServerHost::Shutdown() { server_.Shutdown("Server shutting down"); }

int ServerHost::Pump(std::chrono::milliseconds wait) {
    int handled = 0;
    // The wait is cut short when a held reply falls due earlier, so it leaves on time even if
    // nothing arrives.
    std::unique_ptr<engine::NetIncomingMessage> msg = server_.WaitMessage(UntilNextDue(wait));
    while (msg) {
        HandleMessage(*msg);
        server_.Recycle(std::move(msg));
        ++handled;
        msg = server_.ReadMessage();
    }
    SendDueReplies();
    return handled;
}

// Rounds up: with 0.4 ms left, rounding down would give a wait of 0 and Pump would spin until the
// reply is due. An overdue reply leaves a negative rest, which the clamp turns into 0.
std::chrono::milliseconds ServerHost::UntilNextDue(std::chrono::milliseconds wait) const {
    if (held_.empty()) return wait;
    Clock::time_point first = held_.front().due;
    // The queue is in order of arrival across connections, so its front need not be the first one
    // due.
    for (const HeldReplies& h : held_) first = std::min(first, h.due);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
    return std::clamp(left, std::chrono::milliseconds(0), wait);
}

void ServerHost::Send(engine::NetConnectionId connection, const std::vector<engine::NetOutgoingMessage>& replies,
                      bool close) {
    for (const engine::NetOutgoingMessage& reply : replies) {
        if (server_.SendMessage(reply, connection, engine::NetDeliveryMethod::ReliableUnordered) !=
            engine::NetSendResult::Queued) {
            engine::Log::Debug("A reply to " + ConnectionName(connection) + " was not sent: it is gone");
        }
    }
    if (close) server_.Disconnect(connection, "Too many wrong login keys");
}

void ServerHost::SendDueReplies() {
    // Walking from front to back keeps one connection's replies in request order when they share a
    // due time.
    const Clock::time_point now = Clock::now();
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        Send(it->connection, it->replies, it->close);
        it = held_.erase(it);
    }
}

void ServerHost::Run(const std::atomic<bool>& stop) {
    while (!stop.load()) Pump(std::chrono::milliseconds(100));
}

void ServerHost::HandleMessage(engine::NetIncomingMessage& msg) {
    const engine::NetConnectionId connection = msg.SenderConnection();
    switch (msg.MessageType()) {
    case engine::NetIncomingMessageType::Data: {
        if (closing_.count(connection)) break;
        MessageDispatcher::Answer answer = dispatcher_.Serve(msg.Data(), connection, ConnectionName(connection));
        // Marked now rather than at the disconnect, which may still wait in held_ behind the
        // replies; requests arriving in between are dropped above.
        if (answer.close) closing_.insert(connection);
        // A connection's replies keep the order of its requests: behind one held, all wait.
        Clock::time_point due = Clock::now() + answer.hold;
        // For example, a reply held 500 ms at time 0 is due at 500. A second request at 100 with
        // no hold would be due at 100, but is raised to 500 and queued behind the first.
        bool behindHeld = false;
        for (const HeldReplies& h : held_) {
            if (h.connection != connection) continue;
            behindHeld = true;
            due = std::max(due, h.due);
        }
        if (answer.hold.count() > 0 || behindHeld) {
            held_.push_back({connection, due, std::move(answer.replies), answer.close});
        } else {
            Send(connection, answer.replies, answer.close);
        }
        break;
    }
    case engine::NetIncomingMessageType::StatusChanged: {
        const auto status = static_cast<engine::NetConnectionStatus>(msg.ReadByte());
        const std::string reason = Printable(msg.ReadString());
        if (status == engine::NetConnectionStatus::Connected || status == engine::NetConnectionStatus::Disconnected) {
            engine::Log::Info(ConnectionName(connection) + " " + engine::ToString(status) + ": " + reason);
        }
        // Held replies go with their connection, and so does its closing mark; otherwise both
        // would stay behind for a connection that no longer exists.
        if (status == engine::NetConnectionStatus::Disconnected) {
            dispatcher_.ConnectionClosed(connection);
            closing_.erase(connection);
            std::erase_if(held_, [&](const HeldReplies& h) { return h.connection == connection; });
        }
        break;
    }
    case engine::NetIncomingMessageType::ErrorMessage: engine::Log::Error(msg.ReadString()); break;
    case engine::NetIncomingMessageType::WarningMessage: engine::Log::Warning(msg.ReadString()); break;
    case engine::NetIncomingMessageType::DebugMessage:
    case engine::NetIncomingMessageType::VerboseDebugMessage: engine::Log::Debug(msg.ReadString()); break;
    }
}

} // namespace streetrace::server
