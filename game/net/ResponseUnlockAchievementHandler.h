#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 138: an achievement won and its coins.
class ResponseUnlockAchievementHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
