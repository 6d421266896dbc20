#pragma once
#include "game/data/CarBaseData.h"
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

namespace DevAroridi {

// Reply 124: the upgraded car and the new gold total.
class ResponseUpgradeCarHandler : public ClientBaseMsgHandler {
public:
    // Raised once an owned car's upgrade and the gold are stored: the upgrade panel redraws
    // and the achievement rules count it.
    static engine::Event<> Upgraded;

    void Execute(engine::NetIncomingMessage& message) override;

    // The banner of an upgrade step: none when the level did not rise, "handlingAdd" when the
    // power share did not rise, else "powerAdd" with the horsepower gained.
    static void ProcessLevelUp(const CarBaseData& curCarData, const CarBaseData& newCarData);
};

} // namespace DevAroridi
