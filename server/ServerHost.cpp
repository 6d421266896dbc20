#include "server/ServerHost.h"

#include "engine/core/Log.h"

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
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return text.size() > 200 ? text.substr(0, 200) + "..." : text;
}

} // namespace

ServerHost::ServerHost(MessageDispatcher& dispatcher, const Options& options)
    : dispatcher_(dispatcher), server_(Configure(options)) {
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
    std::unique_ptr<engine::NetIncomingMessage> msg = server_.WaitMessage(wait);
    while (msg) {
        HandleMessage(*msg);
        server_.Recycle(std::move(msg));
        ++handled;
        msg = server_.ReadMessage();
    }
    return handled;
}

void ServerHost::Run(const std::atomic<bool>& stop) {
    while (!stop.load()) Pump(std::chrono::milliseconds(100));
}

void ServerHost::HandleMessage(engine::NetIncomingMessage& msg) {
    const engine::NetConnectionId connection = msg.SenderConnection();
    switch (msg.MessageType()) {
    case engine::NetIncomingMessageType::Data: {
        for (const engine::NetOutgoingMessage& reply : dispatcher_.Handle(msg.Data(), ConnectionName(connection))) {
            if (server_.SendMessage(reply, connection, engine::NetDeliveryMethod::ReliableUnordered) !=
                engine::NetSendResult::Queued) {
                engine::Log::Debug("A reply to " + ConnectionName(connection) + " was not sent: it is gone");
            }
        }
        break;
    }
    case engine::NetIncomingMessageType::StatusChanged: {
        const auto status = static_cast<engine::NetConnectionStatus>(msg.ReadByte());
        const std::string reason = Printable(msg.ReadString());
        if (status == engine::NetConnectionStatus::Connected || status == engine::NetConnectionStatus::Disconnected) {
            engine::Log::Info(ConnectionName(connection) + " " + engine::ToString(status) + ": " + reason);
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
