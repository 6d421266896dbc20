#pragma once
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 132: the coins of a watched video.
class ResponseWatchVideoRewardHandler : public ClientBaseMsgHandler {
public:
    // Raised once the coins and the day's video count are stored: the video overlay redraws.
    static engine::Event<> Rewarded;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
