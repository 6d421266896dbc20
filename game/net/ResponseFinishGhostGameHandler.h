#pragma once
#include "game/data/GameReward.h"
#include "game/net/BaseMessageHandler.h"
#include "game/protocol/Protocol.h"

#include "engine/core/Event.h"

#include <optional>

namespace DevAroridi {

// Reply 116: the outcome of a ghost race for the result screen.
class ResponseFinishGhostGameHandler : public ClientBaseMsgHandler {
public:
    // Raised with an accepted reply once its player data (when sent) is stored: the ranking
    // achievements and the result screen take the outcome.
    static engine::Event<const Protocol::ResponseFinishGhostGame&> Finished;
    // Raised for a refused or unreadable reply: the result screen waits for a result to let the
    // player leave, so it is given an empty one.
    static engine::Event<> NoResult;

    void Execute(engine::NetIncomingMessage& message) override;
    // Nothing to do: the result screen shows the reward.
    static void ProcessReward(const std::optional<GameReward>& reward) {}

private:
    static void ShowEmptyResult();
};

} // namespace DevAroridi
