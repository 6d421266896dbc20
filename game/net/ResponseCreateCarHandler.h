#pragma once
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 106: the player data with the new car; the front end opens on it.
class ResponseCreateCarHandler : public ClientBaseMsgHandler {
public:
    // Raised once the new player data is stored and StartUI is shown: the front end shows the
    // main menu for a first car and the garage otherwise.
    static engine::Event<> CarCreated;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
