#include "game/garage/GarageRequests.h"

#include "game/net/NetManager.h"
#include "game/net/NetMessage.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace DevAroridi {

bool GarageRequests::RequestCreateCar(uint16_t carIndex, const std::string& carName, const CarPaint& paint) {
    NetManager* net = NetManager::Instance;
    if (!net) {
        engine::Log::Warning("Request 105 not sent: there is no network manager");
        return false;
    }
    engine::NetOutgoingMessage msg = net->CreateMessage(NetMessage::RequestCreateCar, true);
    msg.Write(carIndex);
    msg.Write(carName);
    msg.Write(engine::ToJson(paint));
    msg.Write(true);
    return net->SendNetMessageToServer(msg, NetMessage::ResponseCreateCar, true, true);
}

bool GarageRequests::UseThisCar(uint8_t carPosIndex) {
    NetManager* net = NetManager::Instance;
    if (!net) {
        engine::Log::Warning("Request 110 not sent: there is no network manager");
        return false;
    }
    engine::NetOutgoingMessage msg = net->CreateMessage(NetMessage::UseThisCar, true);
    msg.Write(carPosIndex);
    return net->SendNetMessageToServer(msg, 0, false, false);
}

} // namespace DevAroridi
