#include "game/net/ResponseFinishStoryGameHandler.h"

#include "game/protocol/Protocol.h"

namespace DevAroridi {

void ResponseFinishStoryGameHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
    Protocol::ResponseFinishStoryGame::Read(message); // nothing of it is read
}

} // namespace DevAroridi
