#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 109: the tuned car and the new gold total.
class ResponseTuneHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
