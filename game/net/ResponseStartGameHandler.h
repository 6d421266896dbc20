#pragma once
#include "game/data/StartGameServerData.h"
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 112: the match ticket; the ghost race starts on it.
class ResponseStartGameHandler : public ClientBaseMsgHandler {
public:
    // Raised with a ghost-race ticket once the ghost's record time is stored: the race starts.
    static engine::Event<const StartGameServerData&> GhostRaceReady;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
