/*
 * Stores the player data that comes with a newly created car and then opens the front end; a
 * refusal shows an error line and leaves store and screen alone.
 */
#include "game/net/ResponseCreateCarHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

engine::Event<> ResponseCreateCarHandler::CarCreated;

void ResponseCreateCarHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    Protocol::ResponseCreateCar reply = Protocol::ResponseCreateCar::Read(message);
    if (!reply.ok) {
        ReplyNotices::ErrorLine("创建失败");
        return;
    }
    // Stored first, so that StartUI and the CarCreated listeners find the new car.
    GameDataManager::Instance().UpdateMyPlayerData(std::move(reply.playerData));
    if (UIManager::Instance) UIManager::Instance->ShowUI(UIType::StartUI);
    CarCreated.Invoke();
}

} // namespace DevAroridi
