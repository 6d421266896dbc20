/*
 * Builds requests to the game server and fills the table through which the answers are dispatched.
 * A writer fills a request struct, Send puts the type and login key in front of its body, and the
 * network manager takes or refuses it. Writers that spend a rewarded video copy its flag into the
 * request and clear it only once the request is taken. The achievement and player-data writers do
 * not wait for an answer; the others hold back further requests until their wait ends.
 */
#include "game/net/NetHelper.h"

#include "game/data/MatchType.h"
#include "game/frame/GameDataManager.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetManager.h"
#include "game/net/NotifyLoginKeyErrorHandler.h"
#include "game/net/ResponseBindPlatformHandler.h"
#include "game/net/ResponseBuyItemHandler.h"
#include "game/net/ResponseCarBaseDataHandler.h"
#include "game/net/ResponseCreateCarHandler.h"
#include "game/net/ResponseFinishGhostGameHandler.h"
#include "game/net/ResponseFinishStoryGameHandler.h"
#include "game/net/ResponseGhostRankingHandler.h"
#include "game/net/ResponseLoginHandler.h"
#include "game/net/ResponseMedalRankingHandler.h"
#include "game/net/ResponsePlayerDataHandler.h"
#include "game/net/ResponseSetCarNameHandler.h"
#include "game/net/ResponseStartGameHandler.h"
#include "game/net/ResponseTuneEngineHandler.h"
#include "game/net/ResponseTuneHandler.h"
#include "game/net/ResponseUnlockAchievementHandler.h"
#include "game/net/ResponseUpgradeCarHandler.h"
#include "game/net/ResponseWatchVideoRewardHandler.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"

#include "engine/core/Log.h"

#include <memory>

namespace DevAroridi {

// While this is empty, VideoFlag yields null and IsSet false, so requests go out as if no video
// had been watched.
std::function<bool*()> NetHelper::FreeByVideoFlag;
std::function<bool*()> NetHelper::DoubleExpByVideoFlag;
std::function<NetHelper::RaceClock()> NetHelper::ReadRaceClock;

namespace {

// False, with a log line, when there is no network manager to send `type`.
bool HaveNetManager(uint16_t type) {
    if (NetManager::Instance) return true;
    engine::Log::Warning("Request " + std::to_string(type) + " not sent: there is no network manager");
    return false;
}

// Hands the request over with its type and the login key; false when it was not taken.
template <class Request>
bool Send(const Request& request, uint16_t replyType, bool wait, bool center) {
    // The manager is checked first because it both makes the message and sends it. The result says
    // that the manager took the request, not that it was delivered: connecting or sending may
    // still fail afterwards, and the manager deals with that itself.
    if (!HaveNetManager(Request::Type)) return false;
    NetManager& net = *NetManager::Instance;
    engine::NetOutgoingMessage msg = net.CreateMessage(Request::Type, true);
    request.Write(msg);
    return net.SendNetMessageToServer(msg, replyType, wait, center);
}

// A rewarded-video flag where the adverts keep it; none when no video was watched.
bool* VideoFlag(const std::function<bool*()>& where) { return where ? where() : nullptr; }
bool IsSet(const std::function<bool*()>& where) {
    const bool* flag = VideoFlag(where);
    return flag && *flag;
}

// The free-by-video flag a request carries is spent, and the day's counter raised, once the
// request is taken.
void ConsumeFreeVideoFlag(int32_t ServerPlayerBackground::*counter) {
    // The flag is looked up again rather than passed in; a null or false one ends here, so a
    // request that carried no free video raises no counter.
    bool* flag = VideoFlag(NetHelper::FreeByVideoFlag);
    if (!flag || !*flag) return;
    *flag = false;
    // The counter is chosen by a pointer to member: tuning passes LookADNumberTodayForTuning, a
    // race start LookAdNumberTodayForRacing. Without player background data the flag is still
    // spent but nothing is counted.
    if (auto& background = GameDataManager::Instance().PlayerBackground) ++((*background).*counter);
}

} // namespace

// One handler object serves all messages of its type until the table is cleared, so whatever it
// stores outlives a single message. Each type may appear once, because RegisterHandler throws on a
// repeat; NetManager::Init avoids that by calling here only with an empty table. The order of the
// lines does not matter.
void NetHelper::RegisterAllMessageHandler() {
    MessageHandlerManager& handlers = MessageHandlerManager::Instance();
    handlers.RegisterHandler(NetMessage::ReplyLogin, std::make_shared<ResponseLoginHandler>());
    handlers.RegisterHandler(NetMessage::ResponseBindPlatform, std::make_shared<ResponseBindPlatformHandler>());
    handlers.RegisterHandler(NetMessage::ResponsePlayerData, std::make_shared<ResponsePlayerDataHandler>());
    handlers.RegisterHandler(NetMessage::ResponseCreateCar, std::make_shared<ResponseCreateCarHandler>());
    handlers.RegisterHandler(NetMessage::NotifyLoginKeyError, std::make_shared<NotifyLoginKeyErrorHandler>());
    handlers.RegisterHandler(NetMessage::ResponseTuneCar, std::make_shared<ResponseTuneHandler>());
    handlers.RegisterHandler(NetMessage::ResponseStartGame, std::make_shared<ResponseStartGameHandler>());
    handlers.RegisterHandler(NetMessage::ResponseFinishStoryGame, std::make_shared<ResponseFinishStoryGameHandler>());
    handlers.RegisterHandler(NetMessage::ResponseFinishGhostGame, std::make_shared<ResponseFinishGhostGameHandler>());
    handlers.RegisterHandler(NetMessage::ResponseGhostRanking, std::make_shared<ResponseGhostRankingHandler>());
    handlers.RegisterHandler(NetMessage::ResponseUpgradeCar, std::make_shared<ResponseUpgradeCarHandler>());
    handlers.RegisterHandler(NetMessage::ResponseTuneEngine, std::make_shared<ResponseTuneEngineHandler>());
    handlers.RegisterHandler(NetMessage::ResponseBuyItem, std::make_shared<ResponseBuyItemHandler>());
    handlers.RegisterHandler(NetMessage::ResponseWatchVideoReward, std::make_shared<ResponseWatchVideoRewardHandler>());
    handlers.RegisterHandler(NetMessage::ResponseMedalRanking, std::make_shared<ResponseMedalRankingHandler>());
    handlers.RegisterHandler(NetMessage::ResponseCarBaseData, std::make_shared<ResponseCarBaseDataHandler>());
    handlers.RegisterHandler(NetMessage::ResponseUnlockAchievement,
                             std::make_shared<ResponseUnlockAchievementHandler>());
    handlers.RegisterHandler(NetMessage::ResponseSetCarName, std::make_shared<ResponseSetCarNameHandler>());
}

bool NetHelper::RequestBindPlatform(LoginPlatforms platform, const std::string& guid) {
    const Protocol::RequestBindPlatform request{static_cast<uint8_t>(platform), guid};
    return Send(request, NetMessage::ResponseBindPlatform, true, true);
}

// Both RequestTuneCar overloads end here with their parameter already turned into JSON, which goes
// into the request unchanged.
bool NetHelper::RequestTuneCarJson(TuneType type, uint8_t carPosIndex, const std::string& tuneParamJson) {
    const Protocol::RequestTuneCar request{carPosIndex, static_cast<uint8_t>(type), tuneParamJson,
                                           IsSet(FreeByVideoFlag)};
    // The flag is cleared only after the bytes were written, and the manager keeps its own copy of
    // them, so a retried request still carries the free video. A refused request returns before
    // the flag is touched.
    if (!Send(request, NetMessage::ResponseTuneCar, true, true)) return false;
    ConsumeFreeVideoFlag(&ServerPlayerBackground::LookADNumberTodayForTuning);
    return true;
}

bool NetHelper::RequestUpgradeCar(uint8_t carPosIndex, bool isUpgradePowerOrHandling) {
    const Protocol::RequestUpgradeCar request{carPosIndex, isUpgradePowerOrHandling};
    return Send(request, NetMessage::ResponseUpgradeCar, true, true);
}

bool NetHelper::RequestTuneEngine(uint8_t carPosIndex, const CarBaseData& carBaseData) {
    const Protocol::RequestTuneEngine request{carPosIndex, carBaseData.PowerDistLevel, carBaseData.IsAT};
    return Send(request, NetMessage::ResponseTuneEngine, true, true);
}

bool NetHelper::RequestBuyItem(int32_t itemType, int32_t itemParam, uint8_t requestCarIndexPos) {
    const Protocol::RequestBuyItem request{itemType, itemParam, requestCarIndexPos};
    return Send(request, NetMessage::ResponseBuyItem, true, true);
}

bool NetHelper::RequestStartGhostPK(uint32_t ghostPlayerID, uint8_t ghostCarIndexPos, uint16_t sceneID) {
    GameDataManager& data = GameDataManager::Instance();
    const PlayerCarData* car = data.GetCurrentPlayerCarData();
    // MyPlayer and car are both dereferenced below, so either check failing ends the call before a
    // request is built.
    if (!data.MyPlayerHaveCar() || !car) return false;
    Protocol::RequestStartGame request;
    request.matchType = static_cast<uint8_t>(MatchType::GhostPK);
    request.LastSelectedCar = data.MyPlayer->LastSelectedCar;
    request.IsAT = car->playerCarBaseData.IsAT;
    request.PowerDistLevel = car->playerCarBaseData.PowerDistLevel;
    request.freeByVideo = IsSet(FreeByVideoFlag);
    request.ghostPlayerId = ghostPlayerID;
    request.ghostCarSlot = ghostCarIndexPos;
    request.sceneId = sceneID;
    if (!Send(request, NetMessage::ResponseStartGame, true, true)) return false;
    ConsumeFreeVideoFlag(&ServerPlayerBackground::LookAdNumberTodayForRacing);
    return true;
}

bool NetHelper::RequestFinishGame(const StartGameServerData& data, bool win) {
    // The ticket's own match type picks the request and the reply; anything other than GhostPK is
    // finished as a story game.
    const bool ghostRace = data.matchType == static_cast<uint8_t>(MatchType::GhostPK);
    const uint16_t type = ghostRace ? NetMessage::RequestFinishGhostGame : NetMessage::RequestFinishStoryGame;
    // Checked first: reading the distance also adds it to the car's total.
    if (!HaveNetManager(type)) return false;
    const RaceClock clock = ReadRaceClock ? ReadRaceClock() : RaceClock{};
    // With a TotalTime of 90 and a LeftTime of 12.5, timeUsed is 77.5. The ghost request below
    // also turns LeftTime into a flag: 12.5 gives true, exactly 0 gives false. Without a
    // ReadRaceClock both times are 0.
    const float timeUsed = clock.TotalTime - clock.LeftTime;
    const uint16_t km = GameDataManager::Instance().GetDriverDistanceKM();
    if (!ghostRace) {
        const Protocol::RequestFinishStoryGame request{win, timeUsed, km, data};
        return Send(request, NetMessage::ResponseFinishStoryGame, true, false);
    }
    bool* doubleExp = VideoFlag(DoubleExpByVideoFlag);
    const Protocol::RequestFinishGhostGame request{win,  timeUsed,           km,
                                                   data, clock.LeftTime > 0, doubleExp && *doubleExp};
    if (!Send(request, NetMessage::ResponseFinishGhostGame, true, false)) return false;
    // Tests the value that was sent rather than the flag itself. It can only be true when
    // doubleExp is not null, which is what makes the write below valid.
    if (request.doubleExpByVideo) {
        *doubleExp = false;
        if (auto& background = GameDataManager::Instance().PlayerBackground) ++background->LookADDoubleExpNumber;
    }
    return true;
}

bool NetHelper::RequestGhostRanking(uint8_t carPos, uint16_t sceneID) {
    const Protocol::RequestGhostRanking request{carPos, sceneID};
    return Send(request, NetMessage::ResponseGhostRanking, true, true);
}

bool NetHelper::RequestMedalRanking(uint8_t carIndexPos) {
    const Protocol::RequestMedalRanking request{carIndexPos};
    return Send(request, NetMessage::ResponseMedalRanking, true, true);
}

bool NetHelper::RequestCarBaseData(uint32_t playerID, uint8_t carIndexPos) {
    const Protocol::RequestCarBaseData request{playerID, carIndexPos};
    return Send(request, NetMessage::ResponseCarBaseData, true, true);
}

// The request struct takes the slot before the name, the reverse of this method's parameters.
bool NetHelper::RequestSetCarName(const std::string& carName, uint8_t carIndexPos) {
    const Protocol::RequestSetCarName request{carIndexPos, carName};
    return Send(request, NetMessage::ResponseSetCarName, true, true);
}

bool NetHelper::RequestWatchVideoReward() {
    return Send(Protocol::RequestWatchVideoReward{}, NetMessage::ResponseWatchVideoReward, true, true);
}

bool NetHelper::RequestUnlockAchievement(AchievementType type) {
    const Protocol::RequestUnlockAchievement request{static_cast<uint8_t>(type)};
    // With no wait for the reply, the manager is free again as soon as the message has been handed
    // to the client, and the answer is handled whenever it arrives.
    return Send(request, NetMessage::ResponseUnlockAchievement, false, false);
}

bool NetHelper::RequestPeakPlayerData() {
    // The client is tested here because Send checks only the manager. SendNetMessageToServer would
    // refuse as well, but with a log line for each attempt.
    if (!NetManager::Instance || !NetManager::Instance->GetClient()) return false;
    return Send(Protocol::RequestPlayerData{false}, NetMessage::ResponsePlayerData, false, false);
}

} // namespace DevAroridi
