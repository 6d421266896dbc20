/*
 * Turns the reply to a finished ghost race into one of two events: Finished with the outcome, or
 * NoResult when it was refused or could not be read.
 */
#include "game/net/ResponseFinishGhostGameHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ReplyNotices.h"

namespace DevAroridi {

engine::Event<const Protocol::ResponseFinishGhostGame&> ResponseFinishGhostGameHandler::Finished;
engine::Event<> ResponseFinishGhostGameHandler::NoResult;

void ResponseFinishGhostGameHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    Protocol::ResponseFinishGhostGame reply;
    try {
        reply = Protocol::ResponseFinishGhostGame::Read(message);
    } catch (...) {
        // Raised before the error travels on to the caller, so the result screen is released in
        // this case too.
        ShowEmptyResult();
        throw;
    }
    if (!reply.ok) {
        ReplyNotices::ErrorLine(LocalizeManager::Instance().Translate("sthWrong", true));
        ShowEmptyResult();
        return;
    }

    // Copied, not moved, because Finished still receives the whole reply below.
    if (reply.playerData) GameDataManager::Instance().UpdateMyPlayerData(*reply.playerData);
    ProcessReward(reply.reward);
    Finished.Invoke(reply);
}

void ResponseFinishGhostGameHandler::ShowEmptyResult() { NoResult.Invoke(); }

} // namespace DevAroridi
