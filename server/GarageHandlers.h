#pragma once
// The garage's requests: buying a car (105), tuning (108), choosing the car (110), upgrades
// (123), the power split and gearbox (125), viewing another player's car (135), naming (139).
#include "server/PlayerState.h"
#include "server/Protocol.h"

namespace streetrace::server {

class GarageHandlers {
public:
    static constexpr std::size_t MaxDecalCount = 50; // as the decal screen allows

    explicit GarageHandlers(ServerContext& context) : context_(context) {}

    // Refused: a model outside the car list, one already owned, the garage full, gold short of
    // the car's price, a name that is not a valid car name.
    ResponseCreateCar CreateCar(PlayerState& player, const RequestCreateCar& request);
    // Refused: no car at the slot; a kind that is not tuned this way (gearbox, body); a part the
    // car does not own or its model lacks; decals of groups not owned, pictures not in the group,
    // more than 50, bad texts; a paint that is null; gold short of the price; a free tune by video
    // when today's are used up. A tune value whose JSON does not fit its kind raises JsonError.
    ResponseTuneCar TuneCar(PlayerState& player, const RequestTuneCar& request);
    // Takes the car at the slot as the one in use; an empty slot is ignored. No reply.
    void UseCar(PlayerState& player, const UseThisCar& request);
    // Refused: no car at the slot, no step allowed (level, maximum, the side's limits), gold short.
    // The very first step of a player's only car is free: the tutorial buys it without asking.
    ResponseUpgradeCar UpgradeCar(PlayerState& player, const RequestUpgradeCar& request);
    // Refused: no car at the slot, a split beyond the steps bought or the allowed difference.
    ResponseTuneEngine TuneEngine(PlayerState& player, const RequestTuneEngine& request);
    // The car, or null when the player or the slot does not exist.
    ResponseCarBaseData CarBaseDataReply(PlayerState& player, const RequestCarBaseData& request);
    // Refused: no car at the slot, not a valid car name.
    ResponseSetCarName SetCarName(PlayerState& player, const RequestSetCarName& request);

private:
    ServerContext& context_;
};

} // namespace streetrace::server
