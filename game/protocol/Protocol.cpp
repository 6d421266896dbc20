/*
 * Lays requests and replies out as fields of a net buffer and reads them back. Fields are taken by
 * position, so a Read must ask for the same types in the same order as its Write, and a field
 * added to one belongs at the same place in the other. Optional parts hang on something read
 * before them: an ok or presence flag, full, or the ticket's match type. Records pass through
 * ProtoBuffHelper as JSON strings. A request's type and login key come off first through
 * RequestHeader::Read; the request bodies here begin after them.
 */
#include "game/protocol/Protocol.h"

#include <stdexcept>

namespace DevAroridi::Protocol {

namespace {

using Helper = ProtoBuffHelper;

template <class T>
void WriteJson(const T& record, engine::NetBuffer& msg) {
    Helper::WriteObjectToNetMsgByProtoBuf(record, msg);
}

// Callers name a std::optional as T where the text null is a valid answer, and use ReadRequired
// where it is not.
template <class T>
T ReadJson(engine::NetBuffer& msg) {
    return Helper::ReadObjectFromNetMsgByProtoBuf<T>(msg);
}

// A record the message must carry: null is refused.
template <class T>
T ReadRequired(engine::NetBuffer& msg, const char* what) {
    return Helper::ReadRequiredObject<T>(msg, what);
}

} // namespace

// The 32-bit id goes before the 16-bit key. RequestHeader and ReplyLogin both depend on this
// layout.
void LoginKey::WriteToNetMsg(engine::NetBuffer& msg) const {
    msg.Write(PlayerID);
    msg.Write(Key);
}

LoginKey LoginKey::ReadFromNetMsg(engine::NetBuffer& msg) {
    LoginKey key;
    key.PlayerID = msg.ReadUInt32();
    key.Key = msg.ReadUInt16();
    return key;
}

// Has to run before the Read of the request's body, as it leaves the buffer at the body's first
// field.
RequestHeader RequestHeader::Read(engine::NetBuffer& msg) {
    RequestHeader header;
    header.type = msg.ReadUInt16();
    // A client asking to log in has no key yet, so header.key keeps its default. Reading one here
    // would swallow the platform byte and the start of the account id.
    if (header.type != NetMessage::AskLogin) header.key = LoginKey::ReadFromNetMsg(msg);
    return header;
}

// --- login and player data -----------------------------------------------------------------

void AskLogin::Write(engine::NetBuffer& msg) const {
    msg.Write(platform);
    msg.Write(accountId);
}

AskLogin AskLogin::Read(engine::NetBuffer& msg) {
    AskLogin m;
    m.platform = msg.ReadByte();
    m.accountId = msg.ReadString();
    return m;
}

void ReplyLogin::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    // A refused login is the flag alone. Read tests the same flag, so it does not look for a key
    // that was not sent.
    if (ok) key.WriteToNetMsg(msg);
}

ReplyLogin ReplyLogin::Read(engine::NetBuffer& msg) {
    ReplyLogin m;
    m.ok = msg.ReadBoolean();
    if (m.ok) m.key = LoginKey::ReadFromNetMsg(msg);
    return m;
}

void RequestPlayerData::Write(engine::NetBuffer& msg) const { msg.Write(full); }

RequestPlayerData RequestPlayerData::Read(engine::NetBuffer& msg) {
    RequestPlayerData m;
    m.full = msg.ReadBoolean();
    return m;
}

void ResponsePlayerData::Write(engine::NetBuffer& msg) const {
    msg.Write(full);
    // The flag keeps a missing list apart from an empty one: missing sends false, empty sends true
    // and a count of 0.
    msg.Write(daily.has_value());
    if (daily) {
        // The count travels in one byte. Without this check 256 pairs would be announced as 0, and
        // the reader would take the first pair for the start of the player data. The two flags are
        // already in msg when this throws, so the buffer must not be sent.
        if (daily->size() > 255) throw std::logic_error("ResponsePlayerData: more than 255 daily pairs");
        msg.Write(static_cast<std::uint8_t>(daily->size()));
        for (const DailyRewardExpCoin& pair : *daily) {
            msg.Write(pair.exp);
            msg.Write(pair.coin);
        }
    }
    WriteJson(playerData, msg);
    WriteJson(background, msg);
    if (full) {
        // No count is sent: both loops take the number of entries from version itself, so a change
        // of its size has to reach both ends together.
        for (std::int32_t v : version) msg.Write(v);
    }
}

ResponsePlayerData ResponsePlayerData::Read(engine::NetBuffer& msg) {
    ResponsePlayerData m;
    m.full = msg.ReadBoolean();
    if (msg.ReadBoolean()) {
        const std::uint8_t n = msg.ReadByte();
        // Done before the loop, so that a count of 0 still gives a list that is present but empty.
        m.daily.emplace();
        for (int i = 0; i < n; ++i) {
            DailyRewardExpCoin pair;
            pair.exp = msg.ReadUInt32();
            pair.coin = msg.ReadUInt32();
            m.daily->push_back(pair);
        }
    }
    // Neither record may be null. ReadRequired throws with the given name in its text, and no
    // half-read reply reaches the caller.
    m.playerData = ReadRequired<PlayerData>(msg, "player data");
    m.background = ReadRequired<ServerPlayerBackground>(msg, "player background");
    if (m.full) {
        for (std::int32_t& v : m.version) v = msg.ReadInt32();
    }
    return m;
}

// The same two fields as AskLogin, but RequestHeader::Read takes a login key off the message
// before them.
void RequestBindPlatform::Write(engine::NetBuffer& msg) const {
    msg.Write(platform);
    msg.Write(accountId);
}

RequestBindPlatform RequestBindPlatform::Read(engine::NetBuffer& msg) {
    RequestBindPlatform m;
    m.platform = msg.ReadByte();
    m.accountId = msg.ReadString();
    return m;
}

void ResponseBindPlatform::Write(engine::NetBuffer& msg) const { msg.Write(ok); }

ResponseBindPlatform ResponseBindPlatform::Read(engine::NetBuffer& msg) {
    ResponseBindPlatform m;
    m.ok = msg.ReadBoolean();
    return m;
}

// --- cars, tuning and upgrades ---------------------------------------------------------------

void RequestCreateCar::Write(engine::NetBuffer& msg) const {
    msg.Write(carIndex);
    msg.Write(name);
    // An absent paint is still one string, the text null, so flag stays the next field either way.
    Helper::WriteObjectOrNull(carPaint, msg);
    msg.Write(flag);
}

RequestCreateCar RequestCreateCar::Read(engine::NetBuffer& msg) {
    RequestCreateCar m;
    m.carIndex = msg.ReadUInt16();
    m.name = msg.ReadString();
    m.carPaint = ReadJson<std::optional<CarPaint>>(msg);
    m.flag = msg.ReadBoolean();
    return m;
}

void ResponseCreateCar::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    if (ok) WriteJson(playerData, msg);
}

ResponseCreateCar ResponseCreateCar::Read(engine::NetBuffer& msg) {
    ResponseCreateCar m;
    m.ok = msg.ReadBoolean();
    // Player data is demanded only of an accepted reply; a refusal ends after its flag.
    if (m.ok) m.playerData = ReadRequired<PlayerData>(msg, "player data");
    return m;
}

void RequestTuneCar::Write(engine::NetBuffer& msg) const {
    msg.Write(carSlot);
    msg.Write(tuneType);
    // Written as it stands. WriteJson would quote and escape the string once more, and the plain
    // ReadString on the other side would not undo that.
    msg.Write(tuneValueJson);
    msg.Write(freeByVideo);
}

RequestTuneCar RequestTuneCar::Read(engine::NetBuffer& msg) {
    RequestTuneCar m;
    m.carSlot = msg.ReadByte();
    m.tuneType = msg.ReadByte();
    m.tuneValueJson = msg.ReadString();
    m.freeByVideo = msg.ReadBoolean();
    return m;
}

void UseThisCar::Write(engine::NetBuffer& msg) const { msg.Write(carSlot); }

UseThisCar UseThisCar::Read(engine::NetBuffer& msg) {
    UseThisCar m;
    m.carSlot = msg.ReadByte();
    return m;
}

void RequestUpgradeCar::Write(engine::NetBuffer& msg) const {
    msg.Write(carSlot);
    msg.Write(power);
}

RequestUpgradeCar RequestUpgradeCar::Read(engine::NetBuffer& msg) {
    RequestUpgradeCar m;
    m.carSlot = msg.ReadByte();
    m.power = msg.ReadBoolean();
    return m;
}

void RequestTuneEngine::Write(engine::NetBuffer& msg) const {
    msg.Write(carSlot);
    msg.Write(PowerDistLevel);
    msg.Write(IsAT);
}

RequestTuneEngine RequestTuneEngine::Read(engine::NetBuffer& msg) {
    RequestTuneEngine m;
    m.carSlot = msg.ReadByte();
    m.PowerDistLevel = msg.ReadByte();
    m.IsAT = msg.ReadBoolean();
    return m;
}

void ResponseTuneEngine::Write(engine::NetBuffer& msg) const { msg.Write(ok); }

ResponseTuneEngine ResponseTuneEngine::Read(engine::NetBuffer& msg) {
    ResponseTuneEngine m;
    m.ok = msg.ReadBoolean();
    return m;
}

void RequestCarBaseData::Write(engine::NetBuffer& msg) const {
    msg.Write(playerId);
    msg.Write(carSlot);
}

RequestCarBaseData RequestCarBaseData::Read(engine::NetBuffer& msg) {
    RequestCarBaseData m;
    m.playerId = msg.ReadUInt32();
    m.carSlot = msg.ReadByte();
    return m;
}

// There is no ok flag here. A car that is not given travels as the text null, which Read returns
// as an empty optional and not as an error, so the caller must test it.
void ResponseCarBaseData::Write(engine::NetBuffer& msg) const { WriteJson(car, msg); }

ResponseCarBaseData ResponseCarBaseData::Read(engine::NetBuffer& msg) {
    ResponseCarBaseData m;
    m.car = ReadJson<std::optional<CarBaseData>>(msg);
    return m;
}

void RequestSetCarName::Write(engine::NetBuffer& msg) const {
    msg.Write(carSlot);
    msg.Write(name);
}

RequestSetCarName RequestSetCarName::Read(engine::NetBuffer& msg) {
    RequestSetCarName m;
    m.carSlot = msg.ReadByte();
    m.name = msg.ReadString();
    return m;
}

void ResponseSetCarName::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    if (ok) msg.Write(name);
}

ResponseSetCarName ResponseSetCarName::Read(engine::NetBuffer& msg) {
    ResponseSetCarName m;
    m.ok = msg.ReadBoolean();
    // After a refusal the name keeps its default; ResponseSetCarNameHandler returns before using
    // it.
    if (m.ok) m.name = msg.ReadString();
    return m;
}

// --- races ---------------------------------------------------------------------------------------

void RequestStartGame::Write(engine::NetBuffer& msg) const {
    msg.Write(matchType);
    msg.Write(LastSelectedCar);
    msg.Write(IsAT);
    msg.Write(PowerDistLevel);
    msg.Write(freeByVideo);
    // The ghost fields are sent for every match type, so the layout is fixed and Read need not
    // look at matchType first.
    msg.Write(ghostPlayerId);
    msg.Write(ghostCarSlot);
    msg.Write(sceneId);
}

RequestStartGame RequestStartGame::Read(engine::NetBuffer& msg) {
    RequestStartGame m;
    m.matchType = msg.ReadByte();
    m.LastSelectedCar = msg.ReadByte();
    m.IsAT = msg.ReadBoolean();
    m.PowerDistLevel = msg.ReadByte();
    m.freeByVideo = msg.ReadBoolean();
    m.ghostPlayerId = msg.ReadUInt32();
    m.ghostCarSlot = msg.ReadByte();
    m.sceneId = msg.ReadUInt16();
    return m;
}

void ResponseStartGame::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    if (!ok) return;
    WriteJson(ticket, msg);
    // The time and its flag are sent only with a ticket of match type 1. Read repeats this test on
    // the ticket it has just parsed, so both conditions must change together.
    if (ticket && ticket->matchType == 1) {
        msg.Write(ghostRecordTime.has_value());
        if (ghostRecordTime) msg.Write(*ghostRecordTime);
    }
}

ResponseStartGame ResponseStartGame::Read(engine::NetBuffer& msg) {
    ResponseStartGame m;
    m.ok = msg.ReadBoolean();
    if (!m.ok) return m;
    m.ticket = ReadJson<std::optional<StartGameServerData>>(msg);
    // The order of the tests matters: ReadBoolean takes the flag out of the message, so it may run
    // only once the ticket is known to be of type 1. A true flag followed by 83.5 gives a time of
    // 83.5; a false flag leaves it absent, which ResponseStartGameHandler stores as -1.
    if (m.ticket && m.ticket->matchType == 1 && msg.ReadBoolean()) m.ghostRecordTime = msg.ReadFloat();
    return m;
}

void RequestFinishStoryGame::Write(engine::NetBuffer& msg) const {
    msg.Write(win);
    msg.Write(timeUsed);
    msg.Write(km);
    Helper::WriteObjectOrNull(ticket, msg);
}

RequestFinishStoryGame RequestFinishStoryGame::Read(engine::NetBuffer& msg) {
    RequestFinishStoryGame m;
    m.win = msg.ReadBoolean();
    m.timeUsed = msg.ReadFloat();
    m.km = msg.ReadUInt16();
    // A null ticket is accepted here and left for the caller to judge.
    m.ticket = ReadJson<std::optional<StartGameServerData>>(msg);
    return m;
}

void RequestFinishGhostGame::Write(engine::NetBuffer& msg) const {
    msg.Write(win);
    msg.Write(timeUsed);
    msg.Write(km);
    Helper::WriteObjectOrNull(ticket, msg);
    // Up to the ticket the layout equals that of RequestFinishStoryGame; these last two fields are
    // the ghost race's own.
    msg.Write(timeLeft);
    msg.Write(doubleExpByVideo);
}

RequestFinishGhostGame RequestFinishGhostGame::Read(engine::NetBuffer& msg) {
    RequestFinishGhostGame m;
    m.win = msg.ReadBoolean();
    m.timeUsed = msg.ReadFloat();
    m.km = msg.ReadUInt16();
    m.ticket = ReadJson<std::optional<StartGameServerData>>(msg);
    m.timeLeft = msg.ReadBoolean();
    m.doubleExpByVideo = msg.ReadBoolean();
    return m;
}

void ResponseFinishGhostGame::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    if (!ok) return;
    msg.Write(win);
    msg.Write(gold);
    msg.Write(exp);
    msg.Write(doubleExp);
    msg.Write(levelUp);
    // The reward and the player data each have their own presence flag, so either can be missing
    // without the other. The rank comes after both and is sent in every accepted reply.
    msg.Write(reward.has_value());
    if (reward) {
        msg.Write(reward->RewardType);
        msg.Write(reward->RewardParam);
    }
    msg.Write(playerData.has_value());
    if (playerData) WriteJson(*playerData, msg);
    msg.Write(rank);
}

ResponseFinishGhostGame ResponseFinishGhostGame::Read(engine::NetBuffer& msg) {
    ResponseFinishGhostGame m;
    m.ok = msg.ReadBoolean();
    if (!m.ok) return m;
    m.win = msg.ReadBoolean();
    m.gold = msg.ReadUInt32();
    m.exp = msg.ReadInt32();
    m.doubleExp = msg.ReadBoolean();
    m.levelUp = msg.ReadBoolean();
    if (msg.ReadBoolean()) {
        GameReward reward;
        reward.RewardType = msg.ReadByte();
        reward.RewardParam = msg.ReadInt32();
        m.reward = reward;
    }
    // The flag has already told whether the data is there, so a null after a true flag is an error
    // and throws.
    if (msg.ReadBoolean()) m.playerData = ReadRequired<PlayerData>(msg, "player data");
    m.rank = msg.ReadInt32();
    return m;
}

void RequestGhostRanking::Write(engine::NetBuffer& msg) const {
    msg.Write(carSlot);
    msg.Write(sceneId);
}

RequestGhostRanking RequestGhostRanking::Read(engine::NetBuffer& msg) {
    RequestGhostRanking m;
    m.carSlot = msg.ReadByte();
    m.sceneId = msg.ReadUInt16();
    return m;
}

void ResponseGhostRanking::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    if (!ok) return;
    msg.Write(myRank);
    msg.Write(maxRank);
    // The list's length is part of the JSON text, so no count byte is needed and the limit of 255
    // on the daily pairs does not apply.
    WriteJson(ghostRecords, msg);
}

ResponseGhostRanking ResponseGhostRanking::Read(engine::NetBuffer& msg) {
    ResponseGhostRanking m;
    m.ok = msg.ReadBoolean();
    if (!m.ok) return m;
    m.myRank = msg.ReadInt32();
    m.maxRank = msg.ReadInt32();
    m.ghostRecords = ReadJson<std::vector<GhostTrackRecordsAndItem>>(msg);
    return m;
}

void RequestMedalRanking::Write(engine::NetBuffer& msg) const { msg.Write(carSlot); }

RequestMedalRanking RequestMedalRanking::Read(engine::NetBuffer& msg) {
    RequestMedalRanking m;
    m.carSlot = msg.ReadByte();
    return m;
}

// No ok flag leads this reply: the list and both numbers are always sent, even when the list is
// empty.
void ResponseMedalRanking::Write(engine::NetBuffer& msg) const {
    WriteJson(rankingItems, msg);
    msg.Write(myRank);
    msg.Write(rankCount);
}

ResponseMedalRanking ResponseMedalRanking::Read(engine::NetBuffer& msg) {
    ResponseMedalRanking m;
    m.rankingItems = ReadJson<std::vector<MedalRankingItem>>(msg);
    m.myRank = msg.ReadInt32();
    m.rankCount = msg.ReadInt32();
    return m;
}

// --- purchases and rewards -------------------------------------------------------------------

void RequestBuyItem::Write(engine::NetBuffer& msg) const {
    msg.Write(itemType);
    msg.Write(itemParam);
    msg.Write(carSlot);
}

RequestBuyItem RequestBuyItem::Read(engine::NetBuffer& msg) {
    RequestBuyItem m;
    m.itemType = msg.ReadInt32();
    m.itemParam = msg.ReadInt32();
    m.carSlot = msg.ReadByte();
    return m;
}

void ResponseBuyItem::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    if (!ok) return;
    msg.Write(carSlot);
    // An accepted purchase may carry null for the car. The gold, fuel and item type follow
    // regardless, so users of the reply must test car before using it.
    WriteJson(car, msg);
    msg.Write(gold);
    msg.Write(fuel);
    msg.Write(itemType);
}

ResponseBuyItem ResponseBuyItem::Read(engine::NetBuffer& msg) {
    ResponseBuyItem m;
    m.ok = msg.ReadBoolean();
    if (!m.ok) return m;
    m.carSlot = msg.ReadByte();
    m.car = ReadJson<std::optional<PlayerCarData>>(msg);
    m.gold = msg.ReadUInt32();
    // Fuel is a single byte, which limits it to 0 through 255.
    m.fuel = msg.ReadByte();
    m.itemType = msg.ReadInt32();
    return m;
}

void ResponseWatchVideoReward::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    if (ok) msg.Write(coins);
}

ResponseWatchVideoReward ResponseWatchVideoReward::Read(engine::NetBuffer& msg) {
    ResponseWatchVideoReward m;
    m.ok = msg.ReadBoolean();
    // After a refusal coins keeps its default, so ok has to be tested before the amount means
    // anything.
    if (m.ok) m.coins = msg.ReadUInt32();
    return m;
}

void RequestUnlockAchievement::Write(engine::NetBuffer& msg) const { msg.Write(achievementType); }

RequestUnlockAchievement RequestUnlockAchievement::Read(engine::NetBuffer& msg) {
    RequestUnlockAchievement m;
    m.achievementType = msg.ReadByte();
    return m;
}

void ResponseUnlockAchievement::Write(engine::NetBuffer& msg) const {
    msg.Write(ok);
    if (!ok) return;
    msg.Write(index);
    msg.Write(coins);
}

ResponseUnlockAchievement ResponseUnlockAchievement::Read(engine::NetBuffer& msg) {
    ResponseUnlockAchievement m;
    m.ok = msg.ReadBoolean();
    if (!m.ok) return m;
    // Every byte value gets through here; ResponseUnlockAchievementHandler checks it against the
    // number of configured achievements.
    m.index = msg.ReadByte();
    m.coins = msg.ReadUInt32();
    return m;
}

} // namespace DevAroridi::Protocol
