/*
 * Loads a player's data and background into one object and keeps a second copy of both as last
 * stored. Handlers change the public members freely; Save compares them with the copies and writes
 * only the half that differs.
 */
#include "server/PlayerState.h"

#include <algorithm>

namespace streetrace::server {

namespace {

// Compares field by field: a field added to Background must be added here too, or a change to it
// alone is never saved.
bool SameBackground(const ServerStore::Background& a, const ServerStore::Background& b) {
    return a.counters == b.counters && a.resetDay == b.resetDay && a.pendingDaily == b.pendingDaily;
}

} // namespace

// The pointer is good only until OwnCars grows or shrinks.
PlayerCarData* PlayerState::Car(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= data.OwnCars.size()) return nullptr;
    return &data.OwnCars[static_cast<std::size_t>(slot)];
}

PlayerState PlayerState::Create(ServerContext& context, bool isBot) {
    const auto& config = context.rules.GamePlay();
    PlayerState state;
    state.playerId = context.store.CreateAccount(isBot, ServerContext::NowSeconds());
    // A negative setting becomes 0; cast directly, -1 would give 4294967295.
    state.data.Gold = static_cast<std::uint32_t>(std::max(0, config.InitGold));
    state.data.Diamond = static_cast<std::uint32_t>(std::max(0, config.InitDiamond));
    state.data.Fuel = config.InitFuel;
    state.background.resetDay = ServerContext::Today();
    context.store.SavePlayerData(state.playerId, state.data);
    context.store.SaveBackground(state.playerId, state.background);
    state.savedData_ = state.data;
    state.savedBackground_ = state.background;
    return state;
}

std::optional<PlayerState> PlayerState::Load(ServerStore& store, std::uint32_t player) {
    auto data = store.LoadPlayerData(player);
    auto background = store.LoadBackground(player);
    if (!data || !background) return std::nullopt;
    PlayerState state;
    state.playerId = player;
    state.data = std::move(*data);
    state.background = std::move(*background);
    state.savedData_ = state.data;
    state.savedBackground_ = state.background;
    return state;
}

void PlayerState::Save(ServerStore& store) {
    if (!(data == savedData_)) {
        store.SavePlayerData(playerId, data);
        // Renewed after each write, so a second Save without changes writes nothing.
        savedData_ = data;
    }
    if (!SameBackground(background, savedBackground_)) {
        store.SaveBackground(playerId, background);
        savedBackground_ = background;
    }
}

} // namespace streetrace::server
