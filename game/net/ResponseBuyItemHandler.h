#pragma once
#include "game/net/BaseMessageHandler.h"

#include <functional>

namespace DevAroridi {

// Reply 128: a purchase with gold (fuel, a part, a track, a decal group, the rating reward).
class ResponseBuyItemHandler : public ClientBaseMsgHandler {
public:
    // Set by the track selection when a race start waits behind a fuel purchase: the start
    // runs once the fuel has been bought. Any other outcome forgets it, so that a stale start
    // never follows a later, unrelated purchase.
    static bool BuyFuelStartGame;
    static std::function<void()> buyFuelStartGameAction;

    void Execute(engine::NetIncomingMessage& message) override;

private:
    static void ForgetPendingStart();
};

} // namespace DevAroridi
