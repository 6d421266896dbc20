#pragma once
// From request bytes to reply bytes, without the network: reads the header and the body, checks
// the login key, and runs the request's handler in one database transaction.
//
// A request with a wrong login key gets NotifyLoginKeyError (107) and nothing else happens; the
// LoginKeyGuard may ask for that answer to be held back and the connection closed. A
// malformed request (cut short, an unknown type, a JSON field that does not fit its record) is
// logged and dropped with nothing changed. UseThisCar (110) gets no reply.
#include "server/AccountHandlers.h"
#include "server/GarageHandlers.h"
#include "server/LoginKeyGuard.h"
#include "server/RaceHandlers.h"
#include "server/ServerContext.h"
#include "server/StoreHandlers.h"

#include "engine/net/NetOutgoingMessage.h"
#include "engine/net/NetTypes.h"

#include <chrono>

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace streetrace::server {

class MessageDispatcher {
public:
    MessageDispatcher(ServerStore& store, const GameRules& rules, const LoginKeyLimits& keyLimits = {});

    struct Answer {
        std::vector<engine::NetOutgoingMessage> replies; // in sending order
        std::chrono::milliseconds hold{0};               // send them this much later
        bool close = false;                              // then close the connection
    };
    // The answer to one request from `connection` (0: none, e.g. a test); `from` names the
    // sender in the log.
    Answer Serve(std::span<const std::uint8_t> request, engine::NetConnectionId connection, std::string_view from = {});
    // The replies to one request from no connection.
    std::vector<engine::NetOutgoingMessage> Handle(std::span<const std::uint8_t> request, std::string_view from = {}) {
        return Serve(request, 0, from).replies;
    }
    // Forgets what the key guard knows of a connection that is gone.
    void ConnectionClosed(engine::NetConnectionId connection) { keyGuard_.ConnectionClosed(connection); }

    ServerContext& Context() { return context_; }

private:
    std::vector<engine::NetOutgoingMessage> Dispatch(std::span<const std::uint8_t> request, std::string_view from);
    // Key check, body, then the handler inside a transaction with the player's state loaded
    // (and the day's reset applied).
    template <class Request, class Handler>
    std::vector<engine::NetOutgoingMessage> Keyed(engine::NetBuffer& msg, const LoginKey& key, Handler handler);
    // Compares the key unless the guard has paused the player's checks; tells the guard.
    bool KeyMatches(const LoginKey& key);
    // Notes a request that repeats the player's previous one byte for byte within a minute: the
    // client sends the same bytes again when a reply is late, and the protocol has no request
    // id to tell such a retry from a second, intended purchase, so both are served.
    void NoteRepeat(std::uint32_t player, std::span<const std::uint8_t> bytes, std::uint16_t type);

    struct LastRequest {
        std::vector<std::uint8_t> bytes;
        std::int64_t at = 0; // Unix seconds
    };

    ServerContext context_;
    AccountHandlers account_;
    GarageHandlers garage_;
    RaceHandlers race_;
    StoreHandlers store_;
    std::unordered_map<std::uint32_t, LastRequest> lastRequests_;
    LoginKeyGuard keyGuard_;
    // The request being served: its connection and what the guard said of it.
    engine::NetConnectionId connection_ = 0;
    LoginKeyGuard::Verdict verdict_;
};

} // namespace streetrace::server
