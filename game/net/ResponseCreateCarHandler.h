#pragma once
#include "game/net/BaseMessageHandler.h"

namespace DevAroridi {

// Reply 106: the player data with the new car; the front end opens on it.
class ResponseCreateCarHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
