/*
 * Reports an arrived reply's type to the network manager, leaving the message itself unread.
 */
#include "game/net/BaseMessageHandler.h"

#include "game/net/NetManager.h"

namespace DevAroridi {

void ClientBaseMsgHandler::Execute(engine::NetIncomingMessage&) {
    if (NetManager::Instance) NetManager::Instance->OnReceiveNetMessge(MsgType);
}

} // namespace DevAroridi
