/*
 * Reads the requested car and hands it on by event; when the server found none, only a warning is
 * logged.
 */
#include "game/net/ResponseCarBaseDataHandler.h"

#include "game/protocol/Protocol.h"

#include "engine/core/Log.h"

namespace DevAroridi {

engine::Event<const CarBaseData&> ResponseCarBaseDataHandler::CarArrived;

void ResponseCarBaseDataHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const Protocol::ResponseCarBaseData reply = Protocol::ResponseCarBaseData::Read(message);
    if (!reply.car) {
        engine::Log::Warning("The server has no such car to show");
        return;
    }
    // The car belongs to the local reply, so a listener that keeps it must copy it.
    CarArrived.Invoke(*reply.car);
}

} // namespace DevAroridi
