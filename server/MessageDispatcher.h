#pragma once
// From request bytes to reply bytes, without the network: reads the header and the body, checks
// the login key, and runs the request's handler in one database transaction.
//
// A request with a wrong login key gets NotifyLoginKeyError (107) and nothing else happens. A
// malformed request (cut short, an unknown type, a JSON field that does not fit its record) is
// logged and dropped with nothing changed. UseThisCar (110) gets no reply.
#include "server/AccountHandlers.h"
#include "server/GarageHandlers.h"
#include "server/RaceHandlers.h"
#include "server/ServerContext.h"
#include "server/StoreHandlers.h"

#include "engine/net/NetOutgoingMessage.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace streetrace::server {

class MessageDispatcher {
public:
    MessageDispatcher(ServerStore& store, const GameRules& rules);

    // The replies to one request, in sending order; `from` names the sender in the log.
    std::vector<engine::NetOutgoingMessage> Handle(std::span<const std::uint8_t> request, std::string_view from = {});

    ServerContext& Context() { return context_; }

private:
    // Key check, body, then the handler inside a transaction with the player's state loaded
    // (and the day's reset applied).
    template <class Request, class Handler>
    std::vector<engine::NetOutgoingMessage> Keyed(engine::NetBuffer& msg, const LoginKey& key, Handler handler);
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
};

} // namespace streetrace::server
