#pragma once
// The game-server protocol, the one description of every message that the client's request
// writers and reply handlers and the stand-in server all use: the login key and the body of
// every request and reply, field by field in wire order. Each message struct has Read (from
// the read position of a buffer, after the type and login key) and Write (the body only);
// MakeRequest and MakeReply add the header. The message types are in NetMessage.h and the
// connection settings in CommonDefine.h.
//
// A record field is written as its sender has always written it: a present record with its
// fields in declaration order; an optional record of a reply the server fills (a ticket, a car
// that may be missing) in the JSON library's own order. Readers do not depend on the order.
#include "game/data/CarBaseData.h"
#include "game/data/CarPaint.h"
#include "game/data/DailyRewardExpCoin.h"
#include "game/data/GameReward.h"
#include "game/data/GhostTrackRecordsAndItem.h"
#include "game/data/MedalRankingItem.h"
#include "game/data/OptionalRecord.h"
#include "game/data/PlayerCarData.h"
#include "game/data/PlayerData.h"
#include "game/data/ServerPlayerBackground.h"
#include "game/data/StartGameServerData.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/ProtoBuffHelper.h"

#include "engine/net/NetBuffer.h"
#include "engine/net/NetOutgoingMessage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DevAroridi::Protocol {

// The credential on every request but 101, as it travels (the client's LoginKey adds its
// validity and storage).
struct LoginKey {
    std::uint32_t PlayerID = 0;
    std::uint16_t Key = 0;

    void WriteToNetMsg(engine::NetBuffer& msg) const;
    static LoginKey ReadFromNetMsg(engine::NetBuffer& msg);
    bool operator==(const LoginKey&) const = default;
};

// The type and, for every request but 101, the login key.
struct RequestHeader {
    std::uint16_t type = 0;
    std::optional<LoginKey> key;

    static RequestHeader Read(engine::NetBuffer& msg);
};

// --- login and player data -----------------------------------------------------------------

struct AskLogin {
    static constexpr std::uint16_t Type = NetMessage::AskLogin;
    std::uint8_t platform = 0; // LoginPlatforms
    std::string accountId;     // a guest's identifier or the platform's user id
    void Write(engine::NetBuffer& msg) const;
    static AskLogin Read(engine::NetBuffer& msg);
};

struct ReplyLogin {
    static constexpr std::uint16_t Type = NetMessage::ReplyLogin;
    bool ok = false;
    LoginKey key; // when ok
    void Write(engine::NetBuffer& msg) const;
    static ReplyLogin Read(engine::NetBuffer& msg);
};

struct RequestPlayerData {
    static constexpr std::uint16_t Type = NetMessage::RequestPlayerData;
    bool full = true;
    void Write(engine::NetBuffer& msg) const;
    static RequestPlayerData Read(engine::NetBuffer& msg);
};

struct ResponsePlayerData {
    static constexpr std::uint16_t Type = NetMessage::ResponsePlayerData;
    bool full = true;
    // Pair i belongs to the car at slot i; absent when no daily reset is being reported.
    std::optional<std::vector<DailyRewardExpCoin>> daily;
    PlayerData playerData;
    ServerPlayerBackground background;
    std::array<std::int32_t, 3> version{}; // sent only when full
    void Write(engine::NetBuffer& msg) const;
    static ResponsePlayerData Read(engine::NetBuffer& msg);
};

struct NotifyLoginKeyError {
    static constexpr std::uint16_t Type = NetMessage::NotifyLoginKeyError;
    void Write(engine::NetBuffer&) const {}
    static NotifyLoginKeyError Read(engine::NetBuffer&) { return {}; }
};

struct RequestBindPlatform {
    static constexpr std::uint16_t Type = NetMessage::RequestBindPlatform;
    std::uint8_t platform = 0;
    std::string accountId;
    void Write(engine::NetBuffer& msg) const;
    static RequestBindPlatform Read(engine::NetBuffer& msg);
};

struct ResponseBindPlatform {
    static constexpr std::uint16_t Type = NetMessage::ResponseBindPlatform;
    bool ok = false; // false: the platform account belongs to another player
    void Write(engine::NetBuffer& msg) const;
    static ResponseBindPlatform Read(engine::NetBuffer& msg);
};

// --- cars, tuning and upgrades ---------------------------------------------------------------

struct RequestCreateCar {
    static constexpr std::uint16_t Type = NetMessage::RequestCreateCar;
    std::uint16_t carIndex = 0; // model: the row of the car list
    std::string name;           // the client sends it empty
    std::optional<CarPaint> carPaint;
    bool flag = true; // always true from the client; carries nothing
    void Write(engine::NetBuffer& msg) const;
    static RequestCreateCar Read(engine::NetBuffer& msg);
};

struct ResponseCreateCar {
    static constexpr std::uint16_t Type = NetMessage::ResponseCreateCar;
    bool ok = false;
    PlayerData playerData; // when ok
    void Write(engine::NetBuffer& msg) const;
    static ResponseCreateCar Read(engine::NetBuffer& msg);
};

// The tune value is JSON whose shape depends on the kind (a part index, a CarPaint, decals);
// the handler reads it once it knows the kind.
struct RequestTuneCar {
    static constexpr std::uint16_t Type = NetMessage::RequestTuneCar;
    std::uint8_t carSlot = 0;
    std::uint8_t tuneType = 0; // TuneType
    std::string tuneValueJson;
    bool freeByVideo = false;
    void Write(engine::NetBuffer& msg) const;
    static RequestTuneCar Read(engine::NetBuffer& msg);
};

// The replies to a tune (109) and an upgrade (124) have one shape: the changed car and the gold.
template <std::uint16_t MessageType>
struct CarAndGoldReply {
    static constexpr std::uint16_t Type = MessageType;
    bool ok = false;
    std::optional<CarBaseData> car; // when ok: the changed car (null: none to show)
    std::uint32_t gold = 0;         // when ok: the player's new total
    void Write(engine::NetBuffer& msg) const {
        msg.Write(ok);
        if (!ok) return;
        ProtoBuffHelper::WriteObjectOrNull(car, msg);
        msg.Write(gold);
    }
    static CarAndGoldReply Read(engine::NetBuffer& msg) {
        CarAndGoldReply m;
        m.ok = msg.ReadBoolean();
        if (!m.ok) return m;
        m.car = ProtoBuffHelper::ReadObjectFromNetMsgByProtoBuf<std::optional<CarBaseData>>(msg);
        m.gold = msg.ReadUInt32();
        return m;
    }
};
using ResponseTuneCar = CarAndGoldReply<NetMessage::ResponseTuneCar>;

struct UseThisCar {
    static constexpr std::uint16_t Type = NetMessage::UseThisCar;
    std::uint8_t carSlot = 0;
    void Write(engine::NetBuffer& msg) const;
    static UseThisCar Read(engine::NetBuffer& msg);
};

struct RequestUpgradeCar {
    static constexpr std::uint16_t Type = NetMessage::RequestUpgradeCar;
    std::uint8_t carSlot = 0;
    bool power = true; // false: handling
    void Write(engine::NetBuffer& msg) const;
    static RequestUpgradeCar Read(engine::NetBuffer& msg);
};

using ResponseUpgradeCar = CarAndGoldReply<NetMessage::ResponseUpgradeCar>;

struct RequestTuneEngine {
    static constexpr std::uint16_t Type = NetMessage::RequestTuneEngine;
    std::uint8_t carSlot = 0;
    std::uint8_t PowerDistLevel = 0;
    bool IsAT = false;
    void Write(engine::NetBuffer& msg) const;
    static RequestTuneEngine Read(engine::NetBuffer& msg);
};

struct ResponseTuneEngine {
    static constexpr std::uint16_t Type = NetMessage::ResponseTuneEngine;
    bool ok = false;
    void Write(engine::NetBuffer& msg) const;
    static ResponseTuneEngine Read(engine::NetBuffer& msg);
};

struct RequestCarBaseData {
    static constexpr std::uint16_t Type = NetMessage::RequestCarBaseData;
    std::uint32_t playerId = 0;
    std::uint8_t carSlot = 0;
    void Write(engine::NetBuffer& msg) const;
    static RequestCarBaseData Read(engine::NetBuffer& msg);
};

struct ResponseCarBaseData {
    static constexpr std::uint16_t Type = NetMessage::ResponseCarBaseData;
    std::optional<CarBaseData> car; // null when there is no such car
    void Write(engine::NetBuffer& msg) const;
    static ResponseCarBaseData Read(engine::NetBuffer& msg);
};

struct RequestSetCarName {
    static constexpr std::uint16_t Type = NetMessage::RequestSetCarName;
    std::uint8_t carSlot = 0;
    std::string name;
    void Write(engine::NetBuffer& msg) const;
    static RequestSetCarName Read(engine::NetBuffer& msg);
};

struct ResponseSetCarName {
    static constexpr std::uint16_t Type = NetMessage::ResponseSetCarName;
    bool ok = false;
    std::string name; // when ok: as stored
    void Write(engine::NetBuffer& msg) const;
    static ResponseSetCarName Read(engine::NetBuffer& msg);
};

// --- races ---------------------------------------------------------------------------------------

struct RequestStartGame {
    static constexpr std::uint16_t Type = NetMessage::RequestStartGame;
    std::uint8_t matchType = 1; // MatchType; the client always sends GhostPK
    std::uint8_t LastSelectedCar = 0;
    bool IsAT = false;
    std::uint8_t PowerDistLevel = 0;
    bool freeByVideo = false;
    std::uint32_t ghostPlayerId = 0;
    std::uint8_t ghostCarSlot = 0;
    std::uint16_t sceneId = 0; // track row
    void Write(engine::NetBuffer& msg) const;
    static RequestStartGame Read(engine::NetBuffer& msg);
};

struct ResponseStartGame {
    static constexpr std::uint16_t Type = NetMessage::ResponseStartGame;
    bool ok = false;
    std::optional<StartGameServerData> ticket; // when ok
    // Sent (as hasTime and the time) only after a ticket of match type 1.
    std::optional<float> ghostRecordTime;
    void Write(engine::NetBuffer& msg) const;
    static ResponseStartGame Read(engine::NetBuffer& msg);
};

struct RequestFinishStoryGame {
    static constexpr std::uint16_t Type = NetMessage::RequestFinishStoryGame;
    bool win = false;
    float timeUsed = 0;   // seconds
    std::uint16_t km = 0; // whole kilometres driven
    std::optional<StartGameServerData> ticket;
    void Write(engine::NetBuffer& msg) const;
    static RequestFinishStoryGame Read(engine::NetBuffer& msg);
};

struct ResponseFinishStoryGame {
    static constexpr std::uint16_t Type = NetMessage::ResponseFinishStoryGame;
    void Write(engine::NetBuffer&) const {}
    static ResponseFinishStoryGame Read(engine::NetBuffer&) { return {}; }
};

struct RequestFinishGhostGame {
    static constexpr std::uint16_t Type = NetMessage::RequestFinishGhostGame;
    bool win = false;
    float timeUsed = 0;
    std::uint16_t km = 0;
    std::optional<StartGameServerData> ticket;
    bool timeLeft = false; // the race clock had time left at the finish
    bool doubleExpByVideo = false;
    void Write(engine::NetBuffer& msg) const;
    static RequestFinishGhostGame Read(engine::NetBuffer& msg);
};

struct ResponseFinishGhostGame {
    static constexpr std::uint16_t Type = NetMessage::ResponseFinishGhostGame;
    bool ok = false;
    // The rest only when ok.
    bool win = false;
    std::uint32_t gold = 0; // gold won in this race
    std::int32_t exp = 0;   // experience gained (doubled when doubleExp)
    bool doubleExp = false;
    bool levelUp = false;
    std::optional<GameReward> reward; // RewardType and RewardParam travel
    std::optional<PlayerData> playerData;
    std::int32_t rank = -1;
    void Write(engine::NetBuffer& msg) const;
    static ResponseFinishGhostGame Read(engine::NetBuffer& msg);
};

struct RequestGhostRanking {
    static constexpr std::uint16_t Type = NetMessage::RequestGhostRanking;
    std::uint8_t carSlot = 0;
    std::uint16_t sceneId = 0;
    void Write(engine::NetBuffer& msg) const;
    static RequestGhostRanking Read(engine::NetBuffer& msg);
};

struct ResponseGhostRanking {
    static constexpr std::uint16_t Type = NetMessage::ResponseGhostRanking;
    bool ok = false;
    std::int32_t myRank = -1;
    std::int32_t maxRank = 0;
    std::vector<GhostTrackRecordsAndItem> ghostRecords;
    void Write(engine::NetBuffer& msg) const;
    static ResponseGhostRanking Read(engine::NetBuffer& msg);
};

struct RequestMedalRanking {
    static constexpr std::uint16_t Type = NetMessage::RequestMedalRanking;
    std::uint8_t carSlot = 0;
    void Write(engine::NetBuffer& msg) const;
    static RequestMedalRanking Read(engine::NetBuffer& msg);
};

struct ResponseMedalRanking {
    static constexpr std::uint16_t Type = NetMessage::ResponseMedalRanking;
    std::vector<MedalRankingItem> rankingItems;
    std::int32_t myRank = -1;
    std::int32_t rankCount = 0;
    void Write(engine::NetBuffer& msg) const;
    static ResponseMedalRanking Read(engine::NetBuffer& msg);
};

// --- purchases and rewards -------------------------------------------------------------------

struct RequestBuyItem {
    static constexpr std::uint16_t Type = NetMessage::RequestBuyItem;
    std::int32_t itemType = 0;  // RewardType
    std::int32_t itemParam = 0; // part index, track row or decal group; 0 for fuel and rating
    std::uint8_t carSlot = 0;
    void Write(engine::NetBuffer& msg) const;
    static RequestBuyItem Read(engine::NetBuffer& msg);
};

struct ResponseBuyItem {
    static constexpr std::uint16_t Type = NetMessage::ResponseBuyItem;
    bool ok = false;
    std::uint8_t carSlot = 0;
    std::optional<PlayerCarData> car; // the car after the purchase, or null
    std::uint32_t gold = 0;
    std::uint8_t fuel = 0;
    std::int32_t itemType = 0;
    void Write(engine::NetBuffer& msg) const;
    static ResponseBuyItem Read(engine::NetBuffer& msg);
};

struct RequestWatchVideoReward {
    static constexpr std::uint16_t Type = NetMessage::RequestWatchVideoReward;
    void Write(engine::NetBuffer&) const {}
    static RequestWatchVideoReward Read(engine::NetBuffer&) { return {}; }
};

struct ResponseWatchVideoReward {
    static constexpr std::uint16_t Type = NetMessage::ResponseWatchVideoReward;
    bool ok = false;
    std::uint32_t coins = 0;
    void Write(engine::NetBuffer& msg) const;
    static ResponseWatchVideoReward Read(engine::NetBuffer& msg);
};

struct RequestUnlockAchievement {
    static constexpr std::uint16_t Type = NetMessage::RequestUnlockAchievement;
    std::uint8_t achievementType = 0; // AchievementType
    void Write(engine::NetBuffer& msg) const;
    static RequestUnlockAchievement Read(engine::NetBuffer& msg);
};

struct ResponseUnlockAchievement {
    static constexpr std::uint16_t Type = NetMessage::ResponseUnlockAchievement;
    bool ok = false;
    std::uint8_t index = 0; // into the achievement configuration
    std::uint32_t coins = 0;
    void Write(engine::NetBuffer& msg) const;
    static ResponseUnlockAchievement Read(engine::NetBuffer& msg);
};

// --- framing -------------------------------------------------------------------------------------

// A request as the client writes it: type, the login key (not for 101), body.
template <class Request>
engine::NetOutgoingMessage MakeRequest(const LoginKey& key, const Request& body) {
    engine::NetOutgoingMessage msg;
    msg.Write(Request::Type);
    if constexpr (Request::Type != NetMessage::AskLogin) key.WriteToNetMsg(msg);
    body.Write(msg);
    return msg;
}

// A reply: type, body.
template <class Reply>
engine::NetOutgoingMessage MakeReply(const Reply& body) {
    engine::NetOutgoingMessage msg;
    msg.Write(Reply::Type);
    body.Write(msg);
    return msg;
}

} // namespace DevAroridi::Protocol
