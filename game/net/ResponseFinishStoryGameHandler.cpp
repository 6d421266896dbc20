#include "game/net/ResponseFinishStoryGameHandler.h"

namespace DevAroridi {

void ResponseFinishStoryGameHandler::Execute(engine::NetIncomingMessage& message) {
    ClientBaseMsgHandler::Execute(message);
}

} // namespace DevAroridi
