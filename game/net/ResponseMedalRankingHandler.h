#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 134: the fans ranking for its overlay.
class ResponseMedalRankingHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
