#pragma once
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 126: whether the power/handling balance and gearbox change was kept.
class ResponseTuneEngineHandler : public ClientBaseMsgHandler {
public:
    // Raised when the server kept the change (already in the store): the upgrade panel redraws.
    static engine::Event<> Kept;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
