#include "game/net/NetHelper.h"

#include "game/frame/GameDataManager.h"
#include "game/data/MatchType.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetManager.h"
#include "game/net/NetMessage.h"
#include "game/net/ProtoBuffHelper.h"
#include "game/net/ResponseBindPlatformHandler.h"
#include "game/net/ResponseBuyItemHandler.h"
#include "game/net/ResponseCarBaseDataHandler.h"
#include "game/net/ResponseCreateCarHandler.h"
#include "game/net/ResponseFinishGhostGameHandler.h"
#include "game/net/ResponseFinishStoryGameHandler.h"
#include "game/net/ResponseGhostRankingHandler.h"
#include "game/net/ResponseLoginHandler.h"
#include "game/net/NotifyLoginKeyErrorHandler.h"
#include "game/net/ResponseMedalRankingHandler.h"
#include "game/net/ResponsePlayerDataHandler.h"
#include "game/net/ResponseSetCarNameHandler.h"
#include "game/net/ResponseStartGameHandler.h"
#include "game/net/ResponseTuneEngineHandler.h"
#include "game/net/ResponseTuneHandler.h"
#include "game/net/ResponseUnlockAchievementHandler.h"
#include "game/net/ResponseUpgradeCarHandler.h"
#include "game/net/ResponseWatchVideoRewardHandler.h"
#include "game/race/GameManager.h"
#include "game/services/AdManager.h"

#include "engine/core/Log.h"

#include <memory>

namespace DevAroridi {

namespace {

// A request of the network manager with the type and login key written; none without a manager.
engine::NetOutgoingMessage* Begin(engine::NetOutgoingMessage& msg, uint16_t type) {
    if (!NetManager::Instance) {
        engine::Log::Warning("Request " + std::to_string(type) + " not sent: there is no network manager");
        return nullptr;
    }
    msg = NetManager::Instance->CreateMessage(type, true);
    return &msg;
}

bool Send(const engine::NetOutgoingMessage& msg, uint16_t replyType, bool wait, bool center) {
    return NetManager::Instance && NetManager::Instance->SendNetMessageToServer(msg, replyType, wait, center);
}

// The video flag a request carries; cleared, and the day's counter raised, once the request is taken.
bool TakeFreeVideoFlag() { return AdManager::Instance && AdManager::Instance->HaveFinishedVideoForFree; }

void ConsumeFreeVideoFlag(int32_t ServerPlayerBackground::*counter) {
    if (!TakeFreeVideoFlag()) return;
    AdManager::Instance->HaveFinishedVideoForFree = false;
    if (auto& background = GameDataManager::Instance().PlayerBackground) ++((*background).*counter);
}

} // namespace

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
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestBindPlatform)) return false;
    msg.Write(static_cast<uint8_t>(platform));
    msg.Write(guid);
    return Send(msg, NetMessage::ResponseBindPlatform, true, true);
}

bool NetHelper::RequestTuneCarJson(TuneType type, uint8_t carPosIndex, const std::string& tuneParamJson) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestTuneCar)) return false;
    msg.Write(carPosIndex);
    msg.Write(static_cast<uint8_t>(type));
    msg.Write(tuneParamJson);
    msg.Write(TakeFreeVideoFlag());
    if (!Send(msg, NetMessage::ResponseTuneCar, true, true)) return false;
    ConsumeFreeVideoFlag(&ServerPlayerBackground::LookADNumberTodayForTuning);
    return true;
}

bool NetHelper::RequestUpgradeCar(uint8_t carPosIndex, bool isUpgradePowerOrHandling) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestUpgradeCar)) return false;
    msg.Write(carPosIndex);
    msg.Write(isUpgradePowerOrHandling);
    return Send(msg, NetMessage::ResponseUpgradeCar, true, true);
}

bool NetHelper::RequestTuneEngine(uint8_t carPosIndex, const CarBaseData& carBaseData) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestTuneEngine)) return false;
    msg.Write(carPosIndex);
    msg.Write(carBaseData.PowerDistLevel);
    msg.Write(carBaseData.IsAT);
    return Send(msg, NetMessage::ResponseTuneEngine, true, true);
}

bool NetHelper::RequestBuyItem(int32_t itemType, int32_t itemParam, uint8_t requestCarIndexPos) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestBuyItem)) return false;
    msg.Write(itemType);
    msg.Write(itemParam);
    msg.Write(requestCarIndexPos);
    return Send(msg, NetMessage::ResponseBuyItem, true, true);
}

bool NetHelper::RequestStartGhostPK(uint32_t ghostPlayerID, uint8_t ghostCarIndexPos, uint16_t sceneID) {
    GameDataManager& data = GameDataManager::Instance();
    const PlayerCarData* car = data.GetCurrentPlayerCarData();
    if (!data.MyPlayerHaveCar() || !car) return false;
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestStartGame)) return false;
    msg.Write(static_cast<uint8_t>(MatchType::GhostPK));
    msg.Write(data.MyPlayer->LastSelectedCar);
    msg.Write(car->playerCarBaseData.IsAT);
    msg.Write(car->playerCarBaseData.PowerDistLevel);
    msg.Write(TakeFreeVideoFlag());
    msg.Write(ghostPlayerID);
    msg.Write(ghostCarIndexPos);
    msg.Write(sceneID);
    if (!Send(msg, NetMessage::ResponseStartGame, true, true)) return false;
    ConsumeFreeVideoFlag(&ServerPlayerBackground::LookAdNumberTodayForRacing);
    return true;
}

bool NetHelper::RequestFinishGame(const StartGameServerData& data, bool win) {
    const bool ghostRace = data.matchType == static_cast<uint8_t>(MatchType::GhostPK);
    const uint16_t type = ghostRace ? NetMessage::RequestFinishGhostGame : NetMessage::RequestFinishStoryGame;
    const uint16_t reply = ghostRace ? NetMessage::ResponseFinishGhostGame : NetMessage::ResponseFinishStoryGame;
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, type)) return false;
    const float totalTime = GameManager::Instance ? GameManager::Instance->TotalTime : 0.0f;
    const float leftTime = GameManager::Instance ? GameManager::Instance->LeftTime : 0.0f;
    msg.Write(win);
    msg.Write(totalTime - leftTime);
    msg.Write(GameDataManager::Instance().GetDriverDistanceKM());
    ProtoBuffHelper::WriteObjectToNetMsgByProtoBuf(data, msg);
    const bool doubleExp = AdManager::Instance && AdManager::Instance->HaveFinishedVideoForDoubleExp;
    if (ghostRace) {
        msg.Write(leftTime > 0);
        msg.Write(doubleExp);
    }
    if (!Send(msg, reply, true, false)) return false;
    if (ghostRace && doubleExp) {
        AdManager::Instance->HaveFinishedVideoForDoubleExp = false;
        if (auto& background = GameDataManager::Instance().PlayerBackground) ++background->LookADDoubleExpNumber;
    }
    return true;
}

bool NetHelper::RequestGhostRanking(uint8_t carPos, uint16_t sceneID) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestGhostRanking)) return false;
    msg.Write(carPos);
    msg.Write(sceneID);
    return Send(msg, NetMessage::ResponseGhostRanking, true, true);
}

bool NetHelper::RequestMedalRanking(uint8_t carIndexPos) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestMedalRanking)) return false;
    msg.Write(carIndexPos);
    return Send(msg, NetMessage::ResponseMedalRanking, true, true);
}

bool NetHelper::RequestCarBaseData(uint32_t playerID, uint8_t carIndexPos) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestCarBaseData)) return false;
    msg.Write(playerID);
    msg.Write(carIndexPos);
    return Send(msg, NetMessage::ResponseCarBaseData, true, true);
}

bool NetHelper::RequestSetCarName(const std::string& carName, uint8_t carIndexPos) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestSetCarName)) return false;
    msg.Write(carIndexPos);
    msg.Write(carName);
    return Send(msg, NetMessage::ResponseSetCarName, true, true);
}

bool NetHelper::RequestWatchVideoReward() {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestWatchVideoReward)) return false;
    return Send(msg, NetMessage::ResponseWatchVideoReward, true, true);
}

bool NetHelper::RequestUnlockAchievement(AchievementType type) {
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestUnlockAchievement)) return false;
    msg.Write(static_cast<uint8_t>(type));
    return Send(msg, NetMessage::ResponseUnlockAchievement, false, false);
}

bool NetHelper::RequestPeakPlayerData() {
    if (!NetManager::Instance || !NetManager::Instance->GetClient()) return false;
    engine::NetOutgoingMessage msg;
    if (!Begin(msg, NetMessage::RequestPlayerData)) return false;
    msg.Write(false);
    return Send(msg, NetMessage::ResponsePlayerData, false, false);
}

} // namespace DevAroridi
