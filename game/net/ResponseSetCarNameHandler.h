#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 140: the current car's name as the server stored it.
class ResponseSetCarNameHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
