#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 132: the coins of a watched video.
class ResponseWatchVideoRewardHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
