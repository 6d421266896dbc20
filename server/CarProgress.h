#pragma once
// How a car grows: a new car's starting parts and tracks, experience and level-ups, and what a
// level-up reward gives.
#include "server/GameRules.h"
#include "server/Protocol.h"

#include <cstdint>
#include <optional>

namespace streetrace::server {

class CarProgress {
public:
    struct LevelUp {
        bool levelUp = false;
        // The reward of the last level reached (every level's reward is given; one is reported).
        std::optional<GameReward> reward;
    };

    // A car of a model as it leaves the dealer: the chosen paint (the model's stock paint when
    // none), the stock wheel, the stock parts, the free decal groups, the tracks open at level 0.
    static PlayerCarData NewCar(const GameRules& rules, std::uint16_t carIndex, const std::optional<CarPaint>& paint);

    // Adds experience to the car at `slot` and raises its level while the experience covers the
    // next step and the level is below the highest; each level reached gives its reward.
    static LevelUp AddExperience(PlayerData& player, std::size_t slot, std::uint32_t exp, const GameRules& rules);

    // Gives one level-up reward: gold, diamonds or fuel to the player, a part, track, title or
    // decal group to the car (once).
    static void ApplyReward(PlayerData& player, PlayerCarData& car, const GameReward& reward);

    // Opens, in track order, every track whose unlock level the car has reached.
    static void OpenTracksForLevel(PlayerCarData& car, const GameRules& rules);

    static std::uint32_t AddClamped(std::uint32_t a, std::uint64_t b);
};

} // namespace streetrace::server
