#pragma once
// Login (101), player data (103) and binding a platform account (119).
#include "server/PlayerState.h"
#include "server/Protocol.h"

namespace streetrace::server {

class AccountHandlers {
public:
    // The value of the platform byte that marks computer-driven players; no login can use it.
    static constexpr int BotPlatform = 255;

    explicit AccountHandlers(ServerContext& context) : context_(context) {}

    // Finds the account of the identity, or creates it on its first login, and hands out a
    // fresh login key. Refused: a platform byte that names no platform, an identifier of the
    // wrong form (a guest's must be a 36-character unique identifier).
    ReplyLogin Login(const AskLogin& request);

    // The player data and counters; with `full`, the server's version; and, once after each
    // daily reset, the day's ranking rewards per car.
    ResponsePlayerData PlayerDataReply(PlayerState& player, const RequestPlayerData& request);

    // Links a platform account to the player. Refused when it belongs to another player, or is
    // not a platform account (guests are not bound).
    ResponseBindPlatform BindPlatform(PlayerState& player, const RequestBindPlatform& request);

private:
    ServerContext& context_;
};

} // namespace streetrace::server
