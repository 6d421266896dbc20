/*
 * Takes the login key from an accepted reply into memory and onto disk, then asks for the player
 * data; a refusal clears the login data.
 */
#include "game/net/ResponseLoginHandler.h"

#include "game/frame/GameDataManager.h"
#include "game/net/LoginUI.h"
#include "game/net/NetManager.h"
#include "game/net/ReplyNotices.h"
#include "game/protocol/Protocol.h"

namespace DevAroridi {

void ResponseLoginHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const Protocol::ReplyLogin reply = Protocol::ReplyLogin::Read(message);
    if (!reply.ok) {
        ReplyNotices::ErrorLine("登录失败");
        LoginUI::ClearLoginData();
        return;
    }
    if (NetManager::Instance) {
        LoginKey& key = NetManager::Instance->loginKey;
        key.Accept(reply.key);
        key.WriteToDisk();
    }
    LoginUI::SaveLoginData();
    // Comes last: the base call has ended the login's wait, without which this request would be
    // dropped.
    GameDataManager::Instance().RequestPlayerDataFromServer();
}

} // namespace DevAroridi
