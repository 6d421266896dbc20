/*
 * Answers account requests by mapping a platform and identifier pair to a player number in the
 * store. Login and binding share one form check and look the identity up before adding it, so an
 * identity that already has an owner is not added again.
 */
#include "server/AccountHandlers.h"

#include "server/TextRules.h"

#include "game/data/LoginPlatforms.h"

#include "engine/core/Log.h"

namespace streetrace::server {

using DevAroridi::LoginPlatforms;

namespace {

// The upper end of the range check below: a platform numbered above this one is refused until the
// constant is moved.
constexpr int kLastPlatform = static_cast<int>(LoginPlatforms::SinaWeibo);

bool ValidIdentity(int platform, const std::string& accountId) {
    if (platform < 0 || platform > kLastPlatform) return false;
    if (platform == static_cast<int>(LoginPlatforms::Guest)) return TextRules::IsGuestIdentifier(accountId);
    return TextRules::IsPlatformUserId(accountId);
}

} // namespace

ReplyLogin AccountHandlers::Login(const AskLogin& request) {
    ReplyLogin reply;
    if (!ValidIdentity(request.platform, request.accountId)) return reply;

    std::uint32_t player = 0;
    if (const auto found = context_.store.FindPlayerByIdentity(request.platform, request.accountId)) {
        player = *found;
    } else {
        // The player comes first because the identity row needs its number.
        player = PlayerState::Create(context_, false).playerId;
        context_.store.AddIdentity(request.platform, request.accountId, player);
        engine::Log::Info("New player " + std::to_string(player) + " (platform " + std::to_string(request.platform) +
                          ")");
    }
    reply.ok = true;
    reply.key.PlayerID = player;
    reply.key.Key = context_.keys.LoginKey();
    // Stored from the reply, so that the player and the store hold the same key.
    context_.store.SetLoginKey(player, reply.key.Key);
    return reply;
}

ResponsePlayerData AccountHandlers::PlayerDataReply(PlayerState& player, const RequestPlayerData& request) {
    ResponsePlayerData reply;
    reply.full = request.full;
    // Reported once: the pairs were credited at the reset.
    if (player.background.pendingDaily) {
        // A moved-from optional still counts as holding a value, so the reset is what keeps the
        // next reply from reporting again. This changes the PlayerState in hand and is not written
        // to the store here.
        reply.daily = std::move(player.background.pendingDaily);
        player.background.pendingDaily.reset();
        // Rewards are listed per car, so five entries for three cars are cut to three; a shorter
        // list is left alone.
        if (reply.daily->size() > player.data.OwnCars.size()) reply.daily->resize(player.data.OwnCars.size());
    }
    reply.playerData = player.data;
    reply.background = player.background.counters;
    reply.version = context_.rules.Version();
    return reply;
}

ResponseBindPlatform AccountHandlers::BindPlatform(PlayerState& player, const RequestBindPlatform& request) {
    ResponseBindPlatform reply;
    if (request.platform == static_cast<int>(LoginPlatforms::Guest) ||
        !ValidIdentity(request.platform, request.accountId)) {
        return reply;
    }
    if (const auto owner = context_.store.FindPlayerByIdentity(request.platform, request.accountId)) {
        // Binding one's own account again succeeds and writes nothing, so a repeated request gets
        // the same answer.
        reply.ok = *owner == player.playerId;
        return reply;
    }
    context_.store.AddIdentity(request.platform, request.accountId, player.playerId);
    reply.ok = true;
    return reply;
}

} // namespace streetrace::server
