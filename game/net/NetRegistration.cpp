/*
 * Fills the request slots of ServerRequests and registers the login screen, so that layers below
 * can send requests without including the net code. Each slot looks up NetManager or calls
 * NetHelper when it is used, not when it is filled, so RegisterNet does not need the manager to
 * exist yet.
 */
#include "game/net/NetRegistration.h"

#include "engine/core/GameObject.h"
#include "game/frame/ServerRequests.h"
#include "game/net/LoginUI.h"
#include "game/net/NetHelper.h"
#include "game/net/NetManager.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

void RegisterNet() {
    UIManager::RegisterScreen("LoginUI", [](engine::GameObject& screen) { screen.AddComponent<LoginUI>(); });

    ServerRequests::RequestFullPlayerData = [] {
        NetManager* net = NetManager::Instance;
        // Without a manager the answer is false, the same as SendNetMessageToServer gives for a
        // request it drops.
        if (!net) return false;
        engine::NetOutgoingMessage msg = net->CreateMessage(Protocol::RequestPlayerData::Type, true);
        Protocol::RequestPlayerData{true}.Write(msg);
        return net->SendNetMessageToServer(msg, NetMessage::ResponsePlayerData, true, true);
    };
    ServerRequests::PeekPlayerData = [] { return NetHelper::RequestPeakPlayerData(); };
    ServerRequests::BuyItem = [](int32_t type, int32_t param, uint8_t slot) {
        return NetHelper::RequestBuyItem(type, param, slot);
    };
    ServerRequests::SetCarName = [](const std::string& name, uint8_t slot) {
        return NetHelper::RequestSetCarName(name, slot);
    };
    ServerRequests::RetryCurrentMessage = [] {
        if (NetManager::Instance) NetManager::Instance->RetrySendCurrentMessage();
    };
}

} // namespace DevAroridi
