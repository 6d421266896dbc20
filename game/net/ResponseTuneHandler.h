#pragma once
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 109: the tuned car and the new gold total.
class ResponseTuneHandler : public ClientBaseMsgHandler {
public:
    // Raised for an accepted tune once the car and gold are stored (the achievement rules count it).
    static engine::Event<> Tuned;
    // Raised last for every reply, accepted or not: the tuning screen hears the outcome.
    static engine::Event<bool> Answered;

    void Execute(engine::NetIncomingMessage& message) override;
};

} // namespace DevAroridi
