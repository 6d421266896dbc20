#pragma once
#include "game/data/AchievementType.h"
#include "game/data/CarBaseData.h"
#include "game/data/LoginPlatforms.h"
#include "game/data/StartGameServerData.h"
#include "game/data/TuneType.h"

#include "engine/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace DevAroridi {

// The request writers: each builds its request (type, login key, body in wire order) and hands
// it to the network manager with the reply it names, whether it waits and where the spinner
// shows. Each returns whether the manager took the request; a request dropped because another
// one is under way sends nothing, and the writer's local effects (video flags, counters) only
// happen for a request that was taken, so that a watched video is not lost.
class NetHelper {
public:
    // The rewarded-video flags a few requests carry and spend, where the adverts keep them
    // (AdManager); set at start-up by the services layer. None, or a null flag: no video watched.
    static std::function<bool*()> FreeByVideoFlag;      // a video paid for the next start or tune
    static std::function<bool*()> DoubleExpByVideoFlag; // a video doubles the finished race's experience

    // The race clock of the race just finished, seconds; set at start-up by the race layer.
    struct RaceClock {
        float TotalTime = 0;
        float LeftTime = 0;
    };
    static std::function<RaceClock()> ReadRaceClock;

    // The reply handlers, one per reply type. Once per run (the network manager's Init).
    static void RegisterAllMessageHandler();

    static bool RequestBindPlatform(LoginPlatforms platform, const std::string& guid);
    // `tuneParam` travels as JSON: a part index (a byte) for Wheel, Spoiler, Hood and
    // UnderLight, a CarPaint for the three paints, the list of CarDecal for Decal.
    template <class T>
    static bool RequestTuneCar(TuneType type, uint8_t carPosIndex, const T& tuneParam) {
        return RequestTuneCarJson(type, carPosIndex, engine::ToJson(tuneParam));
    }
    // No decal list at all: the value null.
    static bool RequestTuneCar(TuneType type, uint8_t carPosIndex, std::nullptr_t) {
        return RequestTuneCarJson(type, carPosIndex, "null");
    }
    static bool RequestTuneCarJson(TuneType type, uint8_t carPosIndex, const std::string& tuneParamJson);
    static bool RequestUpgradeCar(uint8_t carPosIndex, bool isUpgradePowerOrHandling);
    // PowerDistLevel and IsAT are taken from `carBaseData`.
    static bool RequestTuneEngine(uint8_t carPosIndex, const CarBaseData& carBaseData);
    static bool RequestBuyItem(int32_t itemType, int32_t itemParam, uint8_t requestCarIndexPos);
    // A ghost race with the current car. Nothing is sent when the player has no current car.
    static bool RequestStartGhostPK(uint32_t ghostPlayerID, uint8_t ghostCarIndexPos, uint16_t sceneID);
    // 113 for a story ticket, 114 for a ghost race; the race times come from the race flow.
    static bool RequestFinishGame(const StartGameServerData& data, bool win);
    static bool RequestGhostRanking(uint8_t carPos, uint16_t sceneID);
    static bool RequestMedalRanking(uint8_t carIndexPos);
    static bool RequestCarBaseData(uint32_t playerID, uint8_t carIndexPos);
    static bool RequestSetCarName(const std::string& carName, uint8_t carIndexPos);
    static bool RequestWatchVideoReward();
    static bool RequestUnlockAchievement(AchievementType type);
    // The quiet player-data refresh; nothing is sent while the network client does not exist.
    static bool RequestPeakPlayerData();
};

} // namespace DevAroridi
