/*
 * Takes one request from bytes to replies. Serve clears the verdict, Dispatch reads the header and
 * picks the handler, and Keyed wraps the handler in the key check, the loading and saving of the
 * player, and a transaction. Only a login bypasses Keyed, since it is what hands out the key. The
 * key guard's verdict travels beside the replies, through verdict_, and Serve copies it into the
 * answer. connection_ and verdict_ belong to the request in progress, so one dispatcher must serve
 * one request at a time.
 */
#include "server/MessageDispatcher.h"

#include "server/DailyReset.h"

#include "engine/core/Log.h"
#include "engine/json/JsonError.h"
#include "engine/net/NetBuffer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace streetrace::server {

namespace {

// What a handler returns for a request without a reply.
struct NoReply {};

// Built with push_back because a braced list would copy the message instead of moving it.
std::vector<engine::NetOutgoingMessage> One(engine::NetOutgoingMessage msg) {
    std::vector<engine::NetOutgoingMessage> replies;
    replies.push_back(std::move(msg));
    return replies;
}

std::string Describe(std::uint16_t type, std::string_view from) {
    std::string text = "message of type " + std::to_string(type);
    if (!from.empty()) text += " from " + std::string(from);
    return text;
}

} // namespace

// The handlers are built from context_, so it must stay declared before them: members are built in
// the order of their declaration, not of this list.
MessageDispatcher::MessageDispatcher(ServerStore& store, const GameRules& rules, const LoginKeyLimits& keyLimits)
    : context_(store, rules), account_(context_), garage_(context_), race_(context_), store_(context_),
      keyGuard_(keyLimits) {}

bool MessageDispatcher::KeyMatches(const LoginKey& key) {
    const std::int64_t now = ServerContext::NowSeconds();
    if (!keyGuard_.MayCheck(connection_, key.PlayerID, now)) {
        // The key was not compared, so nothing is counted for the player. The connection's own
        // count still rises, and the caller answers 107 just as for a wrong key.
        verdict_ = keyGuard_.WrongKey(connection_, key.PlayerID, false, now);
        return false;
    }
    const std::optional<std::uint16_t> stored = context_.store.LoginKeyOf(key.PlayerID);
    // A stored key of 0 matches nothing, not even a request that sends 0.
    if (stored && *stored != 0 && *stored == key.Key) {
        keyGuard_.RightKey(connection_, key.PlayerID);
        return true;
    }
    // An id without an account counts against the connection alone, so made-up ids do not fill the
    // guard's player map.
    verdict_ = keyGuard_.WrongKey(connection_, key.PlayerID, stored.has_value(), now);
    return false;
}

void MessageDispatcher::NoteRepeat(std::uint32_t player, std::span<const std::uint8_t> bytes, std::uint16_t type) {
    const std::int64_t now = ServerContext::NowSeconds();
    LastRequest& last = lastRequests_[player];
    // A player's first request finds a new entry with time 0 and no bytes, which lies far more
    // than 60 s back and so is not taken for a repeat.
    if (now - last.at <= 60 && std::equal(bytes.begin(), bytes.end(), last.bytes.begin(), last.bytes.end())) {
        engine::Log::Info("Player " + std::to_string(player) + " sent the same request of type " +
                          std::to_string(type) + " again (a retry after a late reply?)");
    }
    last.bytes.assign(bytes.begin(), bytes.end());
    last.at = now;
}

// The order matters: the key is checked before the body is parsed, and the body before the
// transaction opens. An exception from any step leaves before Commit and is logged by Dispatch,
// and the client gets no reply.
template <class Request, class Handler>
std::vector<engine::NetOutgoingMessage> MessageDispatcher::Keyed(engine::NetBuffer& msg, const LoginKey& key,
                                                                 Handler handler) {
    if (!KeyMatches(key)) return One(MakeReply(NotifyLoginKeyError{}));
    // Noted only once the key has matched, so lastRequests_ holds entries for existing players
    // alone.
    NoteRepeat(key.PlayerID, msg.Data(), Request::Type);
    // Read whole before anything changes, so a malformed body leaves no trace.
    const Request request = Request::Read(msg);
    // Deferred: a request that changes nothing (a ranking, the player data) never takes the
    // write lock; one that does still commits here, before its reply is handed back.
    Transaction transaction(context_.store.Db(), Transaction::Kind::Deferred);
    std::optional<PlayerState> player = PlayerState::Load(context_.store, key.PlayerID);
    if (!player) throw std::runtime_error("player " + std::to_string(key.PlayerID) + " has a key but no data");
    // Has to run before the handler, which checks its daily limits against these counters.
    DailyReset::Apply(*player, context_, ServerContext::Today());
    auto reply = handler(*player, request);
    // Runs even when the handler refused the request, so a daily reset, or a change made before
    // the refusal, is kept. Save skips unchanged data, which is what spares a pure query the
    // write.
    player->Save(context_.store);
    transaction.Commit();
    // Decided at compile time, so MakeReply is never instantiated for NoReply.
    if constexpr (std::is_same_v<decltype(reply), NoReply>) return {};
    else return One(MakeReply(reply));
}

MessageDispatcher::Answer MessageDispatcher::Serve(std::span<const std::uint8_t> bytes,
                                                   engine::NetConnectionId connection, std::string_view from) {
    connection_ = connection;
    // Without this reset a hold or close from the previous request would carry over to this one.
    verdict_ = {};
    Answer answer;
    answer.replies = Dispatch(bytes, from);
    answer.hold = verdict_.hold;
    answer.close = verdict_.close;
    return answer;
}

std::vector<engine::NetOutgoingMessage> MessageDispatcher::Dispatch(std::span<const std::uint8_t> bytes,
                                                                    std::string_view from) {
    engine::NetBuffer msg(bytes);
    // Declared outside the try so that the log lines below can name the type; it is still 0 when
    // the header itself could not be read.
    std::uint16_t type = 0;
    try {
        const RequestHeader header = RequestHeader::Read(msg);
        type = header.type;
        if (type == NetMessage::AskLogin) {
            const AskLogin request = AskLogin::Read(msg);
            Transaction transaction(context_.store.Db());
            const ReplyLogin reply = account_.Login(request);
            transaction.Commit();
            // Told only after the commit: if that throws, the old key is still in force and a
            // pause on it must stand.
            if (reply.ok) keyGuard_.NewKey(reply.key.PlayerID);
            return One(MakeReply(reply));
        }
        // Relies on the header carrying a key for each type other than AskLogin. The reference
        // points into header, which outlives the switch.
        const LoginKey& key = *header.key;
        // Each case must name the same record in Keyed and in its lambda. The key check sits
        // inside Keyed, so a type that is not listed is dropped without touching the guard's
        // counts.
        switch (type) {
        case NetMessage::RequestPlayerData:
            return Keyed<RequestPlayerData>(
                msg, key, [&](PlayerState& p, const RequestPlayerData& r) { return account_.PlayerDataReply(p, r); });
        case NetMessage::RequestBindPlatform:
            return Keyed<RequestBindPlatform>(
                msg, key, [&](PlayerState& p, const RequestBindPlatform& r) { return account_.BindPlatform(p, r); });
        case NetMessage::RequestCreateCar:
            return Keyed<RequestCreateCar>(
                msg, key, [&](PlayerState& p, const RequestCreateCar& r) { return garage_.CreateCar(p, r); });
        case NetMessage::RequestTuneCar:
            return Keyed<RequestTuneCar>(
                msg, key, [&](PlayerState& p, const RequestTuneCar& r) { return garage_.TuneCar(p, r); });
        case NetMessage::UseThisCar:
            // Silent only on success: Keyed still answers a wrong key with 107.
            return Keyed<UseThisCar>(msg, key, [&](PlayerState& p, const UseThisCar& r) {
                garage_.UseCar(p, r);
                return NoReply{};
            });
        case NetMessage::RequestUpgradeCar:
            return Keyed<RequestUpgradeCar>(
                msg, key, [&](PlayerState& p, const RequestUpgradeCar& r) { return garage_.UpgradeCar(p, r); });
        case NetMessage::RequestTuneEngine:
            return Keyed<RequestTuneEngine>(
                msg, key, [&](PlayerState& p, const RequestTuneEngine& r) { return garage_.TuneEngine(p, r); });
        case NetMessage::RequestCarBaseData:
            return Keyed<RequestCarBaseData>(
                msg, key, [&](PlayerState& p, const RequestCarBaseData& r) { return garage_.CarBaseDataReply(p, r); });
        case NetMessage::RequestSetCarName:
            return Keyed<RequestSetCarName>(
                msg, key, [&](PlayerState& p, const RequestSetCarName& r) { return garage_.SetCarName(p, r); });
        case NetMessage::RequestStartGame:
            return Keyed<RequestStartGame>(
                msg, key, [&](PlayerState& p, const RequestStartGame& r) { return race_.StartGame(p, r); });
        case NetMessage::RequestFinishStoryGame:
            return Keyed<RequestFinishStoryGame>(
                msg, key, [&](PlayerState& p, const RequestFinishStoryGame& r) { return race_.FinishStoryGame(p, r); });
        case NetMessage::RequestFinishGhostGame:
            return Keyed<RequestFinishGhostGame>(
                msg, key, [&](PlayerState& p, const RequestFinishGhostGame& r) { return race_.FinishGhostGame(p, r); });
        case NetMessage::RequestGhostRanking:
            return Keyed<RequestGhostRanking>(
                msg, key, [&](PlayerState& p, const RequestGhostRanking& r) { return race_.GhostRanking(p, r); });
        case NetMessage::RequestMedalRanking:
            return Keyed<RequestMedalRanking>(
                msg, key, [&](PlayerState& p, const RequestMedalRanking& r) { return race_.MedalRanking(p, r); });
        case NetMessage::RequestBuyItem:
            return Keyed<RequestBuyItem>(msg, key,
                                         [&](PlayerState& p, const RequestBuyItem& r) { return store_.BuyItem(p, r); });
        case NetMessage::RequestWatchVideoReward:
            return Keyed<RequestWatchVideoReward>(msg, key, [&](PlayerState& p, const RequestWatchVideoReward& r) {
                return store_.WatchVideoReward(p, r);
            });
        case NetMessage::RequestUnlockAchievement:
            return Keyed<RequestUnlockAchievement>(msg, key, [&](PlayerState& p, const RequestUnlockAchievement& r) {
                return store_.UnlockAchievement(p, r);
            });
        default: engine::Log::Warning("Dropped a " + Describe(type, from) + ": no such request"); return {};
        }
    } catch (const engine::NetReadError& error) {
        engine::Log::Warning("Dropped a malformed " + Describe(type, from) + ": " + error.what());
    } catch (const engine::JsonError& error) {
        engine::Log::Warning("Dropped a " + Describe(type, from) + " whose JSON does not fit: " + error.what());
    } catch (const std::exception& error) {
        engine::Log::Error("Failed to handle a " + Describe(type, from) + ": " + error.what());
    }
    return {};
}

} // namespace streetrace::server
