#include "game/net/ResponseCarBaseDataHandler.h"

#include "game/data/CarBaseData.h"
#include "game/garage/ViewGarage.h"
#include "game/net/ProtoBuffHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <optional>

namespace DevAroridi {

void ResponseCarBaseDataHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    auto car = ProtoBuffHelper::ReadObjectFromNetMsgByProtoBuf<std::optional<CarBaseData>>(message);
    ViewGarage* view = ViewGarage::CurrentView;
    if (!view) {
        engine::Log::Warning("A car arrived with no garage view waiting for it");
        return;
    }
    if (!car) {
        engine::Log::Warning("The server has no such car to show");
        return;
    }
    view->lastGetCarBaseData = *car;
    view->lastGetDataTime = static_cast<float>(engine::Time::realtimeSinceStartup());
    view->ShowGarage(*car);
}

} // namespace DevAroridi
