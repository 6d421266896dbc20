#pragma once
#include "game/net/BaseMessageHandler.h"

#include "engine/core/Event.h"

#include <functional>

namespace DevAroridi {

// Reply 128: a purchase with gold (fuel, a part, a track, a decal group, the rating reward).
class ResponseBuyItemHandler : public ClientBaseMsgHandler {
public:
    // Raised once the purchase is stored (gold, fuel, the car), before its banner, by kind: the
    // screen that sold it updates.
    static engine::Event<> FuelBought;
    static engine::Event<> TrackUnlocked;
    static engine::Event<> DecalGroupUnlocked;
    // A part (any kind not named above and not the rating reward), for the part item selected last.
    static engine::Event<> PartUnlocked;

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
