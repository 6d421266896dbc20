#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 115: nothing is read (no story race is ever started).
class ResponseFinishStoryGameHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
