/*
 * Reads the medal ranking and passes it to listeners by event. The reply is local to the call, so
 * they copy what they keep.
 */
#include "game/net/ResponseMedalRankingHandler.h"

namespace DevAroridi {

engine::Event<const Protocol::ResponseMedalRanking&> ResponseMedalRankingHandler::RankingArrived;

void ResponseMedalRankingHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const Protocol::ResponseMedalRanking reply = Protocol::ResponseMedalRanking::Read(message);
    RankingArrived.Invoke(reply);
}

} // namespace DevAroridi
