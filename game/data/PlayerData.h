#pragma once
#include "game/data/PlayerCarData.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <vector>

namespace DevAroridi {

// The account as the server sends it. When OwnCars is not empty, LastSelectedCar is a
// position in it (the car slot in use).
struct PlayerData {
    int32_t PlayerTeam = -1;
    uint8_t LastSelectedCar = 0;
    uint32_t Diamond = 0;
    uint32_t Gold = 0;
    uint8_t Fuel = 0;
    std::vector<uint8_t> achievements; // AchievementType values, in the order won
    std::vector<PlayerCarData> OwnCars;
    std::vector<uint32_t> FriendsList;

    bool operator==(const PlayerData&) const = default;
};
ENGINE_JSON_RECORD(PlayerData, PlayerTeam, LastSelectedCar, Diamond, Gold, Fuel, achievements, OwnCars, FriendsList)

} // namespace DevAroridi
