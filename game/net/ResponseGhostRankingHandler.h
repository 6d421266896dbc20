#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 118: the ghost list of a track for the track selection.
class ResponseGhostRankingHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
