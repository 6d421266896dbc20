#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 112: the match ticket; the ghost race starts on it.
class ResponseStartGameHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
