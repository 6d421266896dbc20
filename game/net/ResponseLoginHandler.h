#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 102: the login key. Stored, then the identity is saved and the full player data asked for.
class ResponseLoginHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
