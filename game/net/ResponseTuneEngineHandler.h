#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 126: whether the power/handling balance and gearbox change was kept.
class ResponseTuneEngineHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
