/*
 * Carries out the garage requests: buying, tuning, upgrading, renaming and selecting cars, and
 * showing a car's data. Each handler finds the car by slot, checks the request against what is
 * owned and the rules, and returns the reply without setting ok at the first failed check. Gold
 * and car data change only after the checks have passed, so a refused request leaves the player as
 * it was. Changes are made in the PlayerState passed in; saving it is not done here.
 */
#include "server/GarageHandlers.h"

#include "server/CarProgress.h"
#include "server/TextRules.h"

#include "game/data/CommonUtility.h"
#include "game/data/TuneType.h"

#include <algorithm>

namespace streetrace::server {

using namespace DevAroridi;

namespace {

bool Owns(const std::vector<std::uint8_t>& list, std::uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

ResponseCreateCar GarageHandlers::CreateCar(PlayerState& player, const RequestCreateCar& request) {
    ResponseCreateCar reply;
    const GameRules& rules = context_.rules;
    if (!rules.HasCarModel(request.carIndex)) return reply;
    const auto& cars = player.data.OwnCars;
    // A player owns at most one car of each model.
    if (std::any_of(cars.begin(), cars.end(),
                    [&](const PlayerCarData& car) { return car.playerCarBaseData.carIndex == request.carIndex; })) {
        return reply;
    }
    if (static_cast<int>(cars.size()) >= rules.MaxOwnedCars()) return reply;
    // An empty name is accepted here and leaves the car unnamed; any other must pass the text
    // rules.
    if (!request.name.empty() && !TextRules::IsValidCarName(request.name)) return reply;
    const std::uint32_t price = CommonUtility::GetCarPrice(request.carIndex);
    // Gold is unsigned, so this check is also what keeps the subtraction below from wrapping to a
    // huge balance.
    if (player.data.Gold < price) return reply;

    PlayerCarData car = CarProgress::NewCar(rules, request.carIndex, request.carPaint);
    car.playerCarBaseData.playerName = request.name;
    player.data.Gold -= price;
    player.data.OwnCars.push_back(std::move(car));
    // The first car becomes the selected one; later purchases leave the selection alone.
    if (player.data.OwnCars.size() == 1) player.data.LastSelectedCar = 0;
    reply.ok = true;
    // Copied last, so the reply shows the gold already paid and the new car.
    reply.playerData = player.data;
    return reply;
}

// The tune type decides how the JSON value is read: a part index, a paint or a list of decals.
// Each case writes only to the copy, so returning from the middle of one leaves the car untouched.
// Payment comes next, and the copy replaces the car's data at the end.
ResponseTuneCar GarageHandlers::TuneCar(PlayerState& player, const RequestTuneCar& request) {
    ResponseTuneCar reply;
    PlayerCarData* car = player.Car(request.carSlot);
    if (car == nullptr) return reply;
    CarBaseData& base = car->playerCarBaseData;
    const OwnedCarParts& parts = car->ownCarParts;
    const CarData& model = context_.rules.CarModel(base.carIndex);
    const auto type = static_cast<TuneType>(request.tuneType);
    // The change, made on a copy and kept only once everything is checked and paid.
    CarBaseData tuned = base;
    switch (type) {
    case TuneType::Wheel: {
        const auto wheel = engine::FromJson<std::uint8_t>(request.tuneValueJson);
        // Wheels are looked up by key in a map, whereas spoilers and hoods are positions in the
        // model's own lists and need a bounds check instead.
        if (!Owns(parts.wheels, wheel) || context_.rules.Wheels().count(wheel) == 0) return reply;
        tuned.usedWheel = wheel;
        break;
    }
    case TuneType::Spoiler: {
        const auto spoiler = engine::FromJson<std::uint8_t>(request.tuneValueJson);
        if (!Owns(parts.Spoilers, spoiler) || spoiler >= model.SpoilerPartsConfig.size()) return reply;
        tuned.usedSpoiler = spoiler;
        break;
    }
    case TuneType::Hood: {
        const auto hood = engine::FromJson<std::uint8_t>(request.tuneValueJson);
        if (!Owns(parts.Hoods, hood) || hood >= model.HoodPartsConfig.size()) return reply;
        tuned.usedHood = hood;
        break;
    }
    case TuneType::UnderLight: {
        const auto light = engine::FromJson<std::uint8_t>(request.tuneValueJson);
        if (!Owns(parts.UnderLights, light)) return reply;
        tuned.usedUnderLight = light;
        break;
    }
    case TuneType::Paint:
    case TuneType::WheelHubPaint:
    case TuneType::UnderLightColor: {
        const auto paint = engine::FromJson<std::optional<CarPaint>>(request.tuneValueJson);
        // A JSON null reads as no paint and is refused, so tuning cannot remove a paint.
        if (!paint) return reply;
        if (type == TuneType::Paint) tuned.carPaint = paint;
        else if (type == TuneType::WheelHubPaint) tuned.WheelHubPaint = paint;
        else tuned.UnderLightColor = paint;
        break;
    }
    case TuneType::Decal: {
        // The list replaces all decals on the car, so an empty one removes them. One bad decal
        // refuses the whole list.
        auto decals = engine::FromJson<std::vector<CarDecal>>(request.tuneValueJson);
        if (decals.size() > MaxDecalCount) return reply;
        const auto& groups = context_.rules.DecalGroups();
        for (const CarDecal& decal : decals) {
            // The group index is checked against the table here because the next line uses it to
            // index that table.
            if (decal.DecalGroupIndex >= groups.size() || !Owns(parts.DecalGroups, decal.DecalGroupIndex)) return reply;
            if (decal.DecalIndex >= groups[decal.DecalGroupIndex].DecalList.size()) return reply;
            if (!TextRules::IsValidDecalText(decal.text)) return reply;
        }
        tuned.carDecal = std::move(decals);
        break;
    }
    default: return reply; // the gearbox goes through 125; bodies are not changed; anything else is no kind
    }

    ServerPlayerBackground& counters = player.background.counters;
    if (request.freeByVideo) {
        // With a limit of 3, the counts 0, 1 and 2 pass and the fourth request of the day is
        // refused. DailyReset sets the count back to 0.
        if (counters.LookADNumberTodayForTuning >= context_.rules.GamePlay().MaxCountAdForTuning) return reply;
        ++counters.LookADNumberTodayForTuning;
    } else {
        // The price depends on the car's level and the kind of tuning, not on the value chosen, so
        // choosing what is already mounted costs the same.
        const std::uint32_t price = CommonUtility::GetTunePrice(base.GhostLevel, type, context_.rules.GamePlay());
        if (player.data.Gold < price) return reply;
        player.data.Gold -= price;
    }
    base = std::move(tuned);
    reply.ok = true;
    reply.car = base;
    reply.gold = player.data.Gold;
    return reply;
}

// A slot without a car is ignored and the earlier selection stays; the method returns nothing to
// tell the caller.
void GarageHandlers::UseCar(PlayerState& player, const UseThisCar& request) {
    if (player.Car(request.carSlot) != nullptr) player.data.LastSelectedCar = request.carSlot;
}

ResponseUpgradeCar GarageHandlers::UpgradeCar(PlayerState& player, const RequestUpgradeCar& request) {
    ResponseUpgradeCar reply;
    PlayerCarData* car = player.Car(request.carSlot);
    if (car == nullptr) return reply;
    CarBaseData& base = car->playerCarBaseData;
    if (!CommonUtility::CarCanUpgrade(base, context_.rules.PowerAndHandle())) return reply;
    // The total always grows by one, and the power count only when power was chosen. From 6 steps
    // with 3 in power, a power upgrade gives 7 and 4, leaving handling at 3; a handling upgrade
    // gives 7 and 3, raising handling to 4.
    const int steps = base.PowerAndHandleLevel + 1;
    const int powerSteps = base.PowerDistLevel + (request.power ? 1 : 0);
    if (!context_.rules.ValidPowerSplit(steps, powerSteps)) return reply;

    // The very first step is free while the player has a single car; with a second car in the
    // garage it is charged even if neither has been upgraded.
    const bool tutorialStep = player.data.OwnCars.size() == 1 && base.PowerAndHandleLevel == 0;
    // Priced by the steps already bought, so this must be read before the level is raised below.
    const std::uint32_t price =
        tutorialStep ? 0 : CommonUtility::GetCarUpgradeMoney(base.PowerAndHandleLevel, context_.rules.GamePlay());
    if (player.data.Gold < price) return reply;
    player.data.Gold -= price;
    base.PowerAndHandleLevel = static_cast<std::uint8_t>(steps);
    base.PowerDistLevel = static_cast<std::uint8_t>(powerSteps);
    reply.ok = true;
    reply.car = base;
    reply.gold = player.data.Gold;
    return reply;
}

// Moves steps already bought between power and handling at no cost; the total stays the same. A
// car with 6 steps may go from 3 and 3 to 4 and 2 if the allowed difference is at least 2. A
// refused split also leaves the gearbox setting unchanged.
ResponseTuneEngine GarageHandlers::TuneEngine(PlayerState& player, const RequestTuneEngine& request) {
    ResponseTuneEngine reply;
    PlayerCarData* car = player.Car(request.carSlot);
    if (car == nullptr) return reply;
    CarBaseData& base = car->playerCarBaseData;
    if (!context_.rules.ValidPowerSplit(base.PowerAndHandleLevel, request.PowerDistLevel)) return reply;
    base.PowerDistLevel = request.PowerDistLevel;
    base.IsAT = request.IsAT;
    reply.ok = true;
    return reply;
}

ResponseCarBaseData GarageHandlers::CarBaseDataReply(PlayerState& player, const RequestCarBaseData& request) {
    ResponseCarBaseData reply;
    // The player's own car is read from the state in hand, which includes changes this request's
    // caller may not have stored yet.
    if (request.playerId == player.playerId) {
        if (const PlayerCarData* car = player.Car(request.carSlot)) reply.car = car->playerCarBaseData;
        return reply;
    }
    // Another player's data is loaded from the store. An unknown player or a slot past their last
    // car leaves reply.car as it was constructed.
    const std::optional<PlayerData> other = context_.store.LoadPlayerData(request.playerId);
    if (other && request.carSlot < other->OwnCars.size()) reply.car = other->OwnCars[request.carSlot].playerCarBaseData;
    return reply;
}

ResponseSetCarName GarageHandlers::SetCarName(PlayerState& player, const RequestSetCarName& request) {
    ResponseSetCarName reply;
    PlayerCarData* car = player.Car(request.carSlot);
    // Unlike in CreateCar, an empty name gets no exception here: it has to pass IsValidCarName
    // like any other.
    if (car == nullptr || !TextRules::IsValidCarName(request.name)) return reply;
    car->playerCarBaseData.playerName = request.name;
    reply.ok = true;
    reply.name = request.name;
    return reply;
}

} // namespace streetrace::server
