#pragma once
// One player's state for the length of a request: read at its start, written back at its end
// when it changed.
#include "server/ServerContext.h"

#include <cstdint>
#include <optional>

namespace streetrace::server {

struct PlayerState {
    std::uint32_t playerId = 0;
    PlayerData data;
    ServerStore::Background background;

    // The car at a slot, or nullptr when the slot is out of range.
    PlayerCarData* Car(int slot);
    bool HasCars() const { return !data.OwnCars.empty(); }

    // A new account with the starting gold, diamonds and fuel, no car and today's counters.
    static PlayerState Create(ServerContext& context, bool isBot);
    static std::optional<PlayerState> Load(ServerStore& store, std::uint32_t player);
    // Writes what changed since Load or Create.
    void Save(ServerStore& store);

private:
    PlayerData savedData_;
    ServerStore::Background savedBackground_;
};

} // namespace streetrace::server
