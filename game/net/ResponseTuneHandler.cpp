/*
 * Applies an accepted tune to the local player, then shows the banner and raises the events; a
 * refusal changes no stored data and shows an error line. Both branches meet at the final event.
 */
#include "game/net/ResponseTuneHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"

namespace DevAroridi {

engine::Event<> ResponseTuneHandler::Tuned;
engine::Event<bool> ResponseTuneHandler::Answered;

void ResponseTuneHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const Protocol::ResponseTuneCar reply = Protocol::ResponseTuneCar::Read(message);
    if (reply.ok) {
        GameDataManager& data = GameDataManager::Instance();
        if (data.MyPlayer) {
            // The car is optional in the reply. The gold total is taken over even when no car came
            // or none of the owned cars has its index.
            if (reply.car) {
                for (PlayerCarData& owned : data.MyPlayer->OwnCars) {
                    // Cars are matched by carIndex, not by their place in the list.
                    if (owned.playerCarBaseData.carIndex == reply.car->carIndex) {
                        owned.playerCarBaseData = *reply.car;
                        break;
                    }
                }
            }
            data.MyPlayer->Gold = reply.gold;
        }
        ReplyNotices::Banner(MessageIconType::TuneIcon, LocalizeManager::Instance().Translate("tuneSuccess"));
        data.NotifyPlayerDataChanged();
        Tuned.Invoke();
        SoundPlayer::PlayOpenSound();
    } else {
        ReplyNotices::ErrorLine("Tune Failed");
    }
    Answered.Invoke(reply.ok);
}

} // namespace DevAroridi
