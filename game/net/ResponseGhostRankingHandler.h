#pragma once
#include "game/net/BaseMessageHandler.h"
#include "game/protocol/Protocol.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 118: the ghost list of a track for the track selection.
class ResponseGhostRankingHandler : public ClientBaseMsgHandler {
public:
    // Raised with an accepted reply: the track selection keeps the ranks and ghosts.
    static engine::Event<const Protocol::ResponseGhostRanking&> RankingArrived;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
