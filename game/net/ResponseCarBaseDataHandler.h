#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 136: another player's car for the garage view that asked.
class ResponseCarBaseDataHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
