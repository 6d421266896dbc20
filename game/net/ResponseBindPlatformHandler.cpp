#include "game/net/ResponseBindPlatformHandler.h"

#include "game/frame/Utility.h"
#include "game/net/LoginUI.h"
#include "game/net/NetManager.h"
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
    // The platform account belongs to another player: switch to it by logging in anew.
    engine::Log::Info("have Binded before restart game use it");
    if (NetManager::Instance) NetManager::Instance->loginKey.ClearKeyOnDisk();
    LoginUI::SaveLoginData();
    Utility::RestartApp();
}

} // namespace DevAroridi
