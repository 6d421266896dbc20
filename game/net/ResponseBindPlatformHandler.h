#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 120: whether the social-platform account was bound to this player. Refused, the
// player is asked before the game switches to the account the platform already has.
class ResponseBindPlatformHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
