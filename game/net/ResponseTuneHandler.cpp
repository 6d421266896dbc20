#include "game/net/ResponseTuneHandler.h"

#include "game/data/CarBaseData.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/garage/GarageTuneUI.h"
#include "game/net/ProtoBuffHelper.h"
#include "game/net/ReplyNotices.h"
#include "game/services/AchievementManager.h"

#include <optional>

namespace DevAroridi {

void ResponseTuneHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const bool ok = message.ReadBoolean();
    if (ok) {
        auto car = ProtoBuffHelper::ReadObjectFromNetMsgByProtoBuf<std::optional<CarBaseData>>(message);
        const uint32_t gold = message.ReadUInt32();
        GameDataManager& data = GameDataManager::Instance();
        if (data.MyPlayer) {
            if (car) {
                for (PlayerCarData& owned : data.MyPlayer->OwnCars) {
                    if (owned.playerCarBaseData.carIndex == car->carIndex) {
                        owned.playerCarBaseData = *car;
                        break;
                    }
                }
            }
            data.MyPlayer->Gold = gold;
        }
        ReplyNotices::Banner(MessageIconType::TuneIcon, LocalizeManager::Instance().Translate("tuneSuccess"));
        data.NotifyPlayerDataChanged();
        AchievementManager::Instance().ProcessCustomize();
        SoundPlayer::PlayOpenSound();
    } else {
        ReplyNotices::ErrorLine("Tune Failed");
    }
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->RefreshTunedCar(ok);
}

} // namespace DevAroridi
