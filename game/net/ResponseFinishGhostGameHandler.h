#pragma once
#include "game/data/GameReward.h"
#include "game/net/BaseMessageHandler.h"

#include <optional>

namespace DevAroridi {

// Reply 116: the outcome of a ghost race for the result screen.
class ResponseFinishGhostGameHandler : public ClientBaseMsgHandler {
public:
    void Execute(engine::NetIncomingMessage& message) override;
    // Nothing to do: the result screen shows the reward.
    static void ProcessReward(const std::optional<GameReward>& reward) {}

private:
    // The result screen waits for a result to let the player leave; a refused or unreadable
    // reply gives it an empty one.
    static void ShowEmptyResult();
};

} // namespace DevAroridi
