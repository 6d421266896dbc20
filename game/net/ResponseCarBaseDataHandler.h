#pragma once
#include "game/data/CarBaseData.h"
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 136: another player's car for the garage view that asked.
class ResponseCarBaseDataHandler : public ClientBaseMsgHandler {
public:
    // Raised with the car the server found: the garage view that asked shows it.
    static engine::Event<const CarBaseData&> CarArrived;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
