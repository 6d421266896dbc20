/*
 * Both requests fill a protocol struct and hand it to one template, which writes it into a message
 * and passes that to the network manager. Without a manager, nothing is built and the caller gets
 * false.
 */
#include "game/garage/GarageRequests.h"

#include "game/net/NetManager.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"

#include "engine/core/Log.h"

namespace DevAroridi {

namespace {

// The request in its one described layout, with the login key; false when it was not taken.
template <class Request>
bool Send(const Request& request, uint16_t replyType, bool wait, bool center) {
    NetManager* net = NetManager::Instance;
    if (!net) {
        engine::Log::Warning("Request " + std::to_string(Request::Type) + " not sent: there is no network manager");
        return false;
    }
    // The number comes from the same struct that writes the body, so the two stay matched.
    engine::NetOutgoingMessage msg = net->CreateMessage(Request::Type, true);
    request.Write(msg);
    return net->SendNetMessageToServer(msg, replyType, wait, center);
}

} // namespace

bool GarageRequests::RequestCreateCar(uint16_t carIndex, const std::string& carName, const CarPaint& paint) {
    Protocol::RequestCreateCar request;
    request.carIndex = carIndex;
    request.name = carName;
    request.carPaint = paint;
    request.flag = true;
    return Send(request, NetMessage::ResponseCreateCar, true, true);
}

bool GarageRequests::UseThisCar(uint8_t carPosIndex) {
    Protocol::UseThisCar request;
    request.carSlot = carPosIndex;
    // Reply type 0 with both switches off: nothing is awaited and no spinner shows.
    return Send(request, 0, false, false);
}

} // namespace DevAroridi
