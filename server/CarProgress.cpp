/*
 * Works out what a car owns and how it advances. A new car is built from its model's stock values
 * and the rules, then given the tracks its level opens. Experience is banked on the car and spent
 * level by level; each level passes its reward to the player or the car, and the track list is
 * brought up to date afterwards. Parts, titles and tracks are lists of byte indexes without
 * duplicates, and the totals saturate instead of wrapping.
 */
#include "server/CarProgress.h"

#include "game/data/CommonUtility.h"
#include "game/data/RewardType.h"

#include <algorithm>
#include <limits>

namespace streetrace::server {

using namespace DevAroridi;

namespace {

// The paints the garage shows for a car that has none.
constexpr CarPaint kDefaultWheelHubPaint{50, 50, 50, 255, 180};
constexpr CarPaint kDefaultUnderLightPaint{0, 255, 0, 255, 0};

// Appends at the end, so the list keeps the order in which things were gained and granting the
// same thing twice changes nothing.
void AddOnce(std::vector<std::uint8_t>& list, std::uint8_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Tested before narrowing to a byte: a parameter of 300 would otherwise wrap to 44 and grant a
// different part.
bool InByteRange(std::int32_t value) { return value >= 0 && value <= std::numeric_limits<std::uint8_t>::max(); }

} // namespace

// The sum is taken in 64 bits and then capped, so 4294967290 + 10 gives 4294967295 and not 4.
std::uint32_t CarProgress::AddClamped(std::uint32_t a, std::uint64_t b) {
    const std::uint64_t sum = static_cast<std::uint64_t>(a) + b;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

PlayerCarData CarProgress::NewCar(const GameRules& rules, std::uint16_t carIndex,
                                  const std::optional<CarPaint>& paint) {
    const CarData& model = rules.CarModel(carIndex);
    PlayerCarData car;
    CarBaseData& base = car.playerCarBaseData;
    base.carIndex = carIndex;
    base.carPaint = paint ? *paint : model.StockCarPaint;
    base.usedWheel = static_cast<std::uint8_t>(model.StockWheel);
    base.WheelHubPaint = kDefaultWheelHubPaint;
    base.UnderLightColor = kDefaultUnderLightPaint;
    // The tuning lists start from what is owned: the stock wheel, and entry 0 of each part list.
    car.ownCarParts.bodys = {0};
    // The mounted wheel must be in the owned list, because tuning accepts only wheels found there.
    car.ownCarParts.wheels = {base.usedWheel};
    car.ownCarParts.Spoilers = {0};
    car.ownCarParts.Hoods = {0};
    car.ownCarParts.UnderLights = {0};
    // Decal groups that no level-up unlocks are everyone's from the start.
    for (std::size_t group = 0; group < rules.DecalGroups().size() && group < 256; ++group) {
        // A group counts as earned when some level-up row grants it; ApplyReward adds it when that
        // level is reached. Groups past 255 are left out, since the list stores bytes.
        const bool earned =
            std::any_of(rules.LevelUpRewards().begin(), rules.LevelUpRewards().end(), [&](const GameReward& r) {
                return r.RewardType == static_cast<std::uint8_t>(RewardType::DecalGroup) &&
                       r.RewardParam == static_cast<std::int32_t>(group);
            });
        if (!earned) car.ownCarParts.DecalGroups.push_back(static_cast<std::uint8_t>(group));
    }
    OpenTracksForLevel(car, rules);
    return car;
}

// Throws std::out_of_range when the slot holds no car. Experience beyond a step is carried over:
// if the first two steps cost 100 and 150, a level 0 car given 260 ends at level 2 with 10 left.
// At the highest level experience still accumulates but is no longer spent.
CarProgress::LevelUp CarProgress::AddExperience(PlayerData& player, std::size_t slot, std::uint32_t exp,
                                                const GameRules& rules) {
    LevelUp result;
    PlayerCarData& car = player.OwnCars.at(slot);
    CarBaseData& base = car.playerCarBaseData;
    car.NextGhostLevelEXP = AddClamped(car.NextGhostLevelEXP, exp);
    while (base.GhostLevel < rules.MaxCarLevel()) {
        const std::int32_t need = CommonUtility::GetGhostNextLevelExp(base.GhostLevel, rules.GamePlay());
        // A step that costs nothing or less ends the loop, so such a row cannot hand out free
        // levels; it also keeps the unsigned cast and the subtraction below valid.
        if (need <= 0 || car.NextGhostLevelEXP < static_cast<std::uint32_t>(need)) break;
        car.NextGhostLevelEXP -= static_cast<std::uint32_t>(need);
        ++base.GhostLevel;
        result.levelUp = true;
        // Reaching level n (counted from 0) gives row n - 1, the "level n" reward counted from 1.
        if (const std::optional<GameReward> reward = CommonUtility::GetGhostReward(base.GhostLevel)) {
            // The car reference stays valid across this call because a reward never adds or
            // removes cars.
            ApplyReward(player, car, *reward);
            result.reward = reward;
        }
    }
    // Once after the loop is enough: the check compares against the final level and so covers
    // every level passed on the way.
    if (result.levelUp) OpenTracksForLevel(car, rules);
    return result;
}

void CarProgress::ApplyReward(PlayerData& player, PlayerCarData& car, const GameReward& reward) {
    const std::int32_t param = reward.RewardParam;
    OwnedCarParts& parts = car.ownCarParts;
    switch (static_cast<RewardType>(reward.RewardType)) {
    // A negative amount counts as 0; cast straight to unsigned it would become a huge sum and fill
    // the purse to its cap.
    case RewardType::Gold: player.Gold = AddClamped(player.Gold, static_cast<std::uint64_t>(std::max(0, param))); break;
    case RewardType::Diamond:
        player.Diamond = AddClamped(player.Diamond, static_cast<std::uint64_t>(std::max(0, param)));
        break;
    case RewardType::Fuel:
        // Added as int and capped at the byte's maximum: 250 + 10 gives 255, not 4.
        player.Fuel = static_cast<std::uint8_t>(std::min(255, player.Fuel + std::max(0, param)));
        break;
    case RewardType::BodyPart:
        if (InByteRange(param)) AddOnce(parts.bodys, static_cast<std::uint8_t>(param));
        break;
    case RewardType::WheelPart:
        if (InByteRange(param)) AddOnce(parts.wheels, static_cast<std::uint8_t>(param));
        break;
    case RewardType::SpoilerPart:
        if (InByteRange(param)) AddOnce(parts.Spoilers, static_cast<std::uint8_t>(param));
        break;
    case RewardType::Title:
        if (InByteRange(param)) AddOnce(car.OwnedTitleIDs, static_cast<std::uint8_t>(param));
        break;
    case RewardType::HoodPart:
        if (InByteRange(param)) AddOnce(parts.Hoods, static_cast<std::uint8_t>(param));
        break;
    case RewardType::UnderLightPart:
        if (InByteRange(param)) AddOnce(parts.UnderLights, static_cast<std::uint8_t>(param));
        break;
    case RewardType::RacingTrack:
        if (InByteRange(param)) AddOnce(car.OwnedRacingTrack, static_cast<std::uint8_t>(param));
        break;
    case RewardType::DecalGroup:
        if (InByteRange(param)) AddOnce(parts.DecalGroups, static_cast<std::uint8_t>(param));
        break;
    case RewardType::RateAppReward: break; // not a level-up reward
    }
}

// Only adds, so a track won as a reward before its unlock level stays open. The byte cast loses
// nothing because GameRules refuses a table of more than 256 tracks.
void CarProgress::OpenTracksForLevel(PlayerCarData& car, const GameRules& rules) {
    const auto& tracks = rules.Tracks();
    for (std::size_t track = 0; track < tracks.size(); ++track) {
        if (car.playerCarBaseData.GhostLevel >= tracks[track].UnlockCarLevel) {
            AddOnce(car.OwnedRacingTrack, static_cast<std::uint8_t>(track));
        }
    }
}

} // namespace streetrace::server
