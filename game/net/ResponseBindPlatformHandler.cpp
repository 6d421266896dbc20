#include "game/net/ResponseBindPlatformHandler.h"

#include "game/net/LoginUI.h"
#include "game/protocol/Protocol.h"

#include "engine/core/Log.h"

namespace DevAroridi {

void ResponseBindPlatformHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (Protocol::ResponseBindPlatform::Read(message).ok) {
        LoginUI::SaveLoginData();
        engine::Log::Info("Bind success");
        return;
    }
    // The platform account belongs to another game account: switch to it only if the player
    // agrees, keeping this one to come back to.
    LoginUI::AskSwitchToBoundAccount();
}

} // namespace DevAroridi
