#pragma once
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

#include <cstdint>

namespace DevAroridi {

// Reply 138: an achievement won and its coins.
class ResponseUnlockAchievementHandler : public ClientBaseMsgHandler {
public:
    // Raised with the achievement's index once it and its coins are stored and shown: the
    // achievement rules re-read the list and the social platform hears of it.
    static engine::Event<uint8_t> Unlocked;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
