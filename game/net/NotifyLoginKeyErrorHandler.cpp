/*
 * Ends the current wait, forgets the stored login key and returns to the login screen.
 */
#include "game/net/NotifyLoginKeyErrorHandler.h"

#include "game/net/NetManager.h"
#include "game/protocol/Protocol.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

void NotifyLoginKeyErrorHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    Protocol::NotifyLoginKeyError::Read(message); // no body
    if (NetManager::Instance) {
        // The waiting request names its own reply type, which this notice does not match, so the
        // wait is ended by force.
        NetManager::Instance->ForceStopWaitResponse();
        NetManager::Instance->loginKey.ClearKeyOnDisk();
    }
    if (UIManager::Instance) UIManager::Instance->ShowUI(UIType::LoginUI);
}

} // namespace DevAroridi
