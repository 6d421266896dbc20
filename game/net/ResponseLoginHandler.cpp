#include "game/net/ResponseLoginHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/net/LoginKey.h"
#include "game/net/LoginUI.h"
#include "game/net/NetManager.h"
#include "game/net/ReplyNotices.h"

namespace DevAroridi {

void ResponseLoginHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    if (!message.ReadBoolean()) {
        ReplyNotices::ErrorLine("登录失败");
        LoginUI::ClearLoginData();
        return;
    }
    LoginKey key;
    key.ReadFromNetMsg(message);
    if (NetManager::Instance) {
        NetManager::Instance->loginKey = key;
        key.WriteToDisk();
    }
    LoginUI::SaveLoginData();
    GameDataManager::Instance().RequestPlayerDataFromServer();
}

} // namespace DevAroridi
