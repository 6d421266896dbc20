/*
 * Reads a ghost ranking and passes it on by event, dropping a refused one silently. Listeners copy
 * what they keep, since the reply is local.
 */
#include "game/net/ResponseGhostRankingHandler.h"

namespace DevAroridi {

engine::Event<const Protocol::ResponseGhostRanking&> ResponseGhostRankingHandler::RankingArrived;

void ResponseGhostRankingHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    const Protocol::ResponseGhostRanking reply = Protocol::ResponseGhostRanking::Read(message);
    if (reply.ok) RankingArrived.Invoke(reply);
}

} // namespace DevAroridi
