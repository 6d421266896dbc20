#pragma once
// What gold buys (127), the coin videos (131) and the achievement rewards (137).
#include "server/PlayerState.h"
#include "server/Protocol.h"

namespace streetrace::server {

class StoreHandlers {
public:
    explicit StoreHandlers(ServerContext& context) : context_(context) {}

    // By item type: fuel (2; a full tank, refused when the tank is full), a part (3, 4, 5, 8, 9;
    // one the car's model has), a track (10), a decal group (11), the rating reward (12; once).
    // Refused also: any other type, a parameter that names nothing (or not 0 for fuel and the
    // rating), no car at the slot (for what a car owns), something already owned, gold short of
    // the price.
    ResponseBuyItem BuyItem(PlayerState& player, const RequestBuyItem& request);
    // The next coin video of the day; refused once today's are used up.
    ResponseWatchVideoReward WatchVideoReward(PlayerState& player, const RequestWatchVideoReward& request);
    // Refused: a type outside the achievement table, or one already won.
    ResponseUnlockAchievement UnlockAchievement(PlayerState& player, const RequestUnlockAchievement& request);

private:
    ServerContext& context_;
};

} // namespace streetrace::server
