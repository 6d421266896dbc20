#pragma once
#include "game/net/BaseMessageHandler.h"
#include "game/protocol/Protocol.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 134: the fans ranking for its overlay.
class ResponseMedalRankingHandler : public ClientBaseMsgHandler {
public:
    // Raised with every reply: the overlay shows the rows, and a ranked player's place counts
    // for the ranking achievements.
    static engine::Event<const Protocol::ResponseMedalRanking&> RankingArrived;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
