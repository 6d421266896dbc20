#pragma once
// What every request handler works with: the store, the rules, a source of keys and the clock.
#include "server/GameRules.h"
#include "server/ServerStore.h"

#include "game/data/GameClock.h"

#include <chrono>
#include <cstdint>
#include <random>

namespace streetrace::server {

// Login keys and match keys. Drawn from the operating system's random source: a login key is
// the only thing that tells a player's requests from anyone else's.
class KeyGenerator {
public:
    // 1 .. 65535: 0 stands for "no key".
    std::uint16_t LoginKey() {
        return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(1, 65535)(random_));
    }
    std::uint16_t GameKey() {
        return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, 65535)(random_));
    }

private:
    std::random_device random_;
};

struct ServerContext {
    ServerContext(ServerStore& store, const GameRules& rules) : store(store), rules(rules) {}

    ServerStore& store;
    const GameRules& rules;
    KeyGenerator keys;

    // Wall-clock time through the game's clock, which tests set.
    static std::int64_t NowSeconds() {
        return std::chrono::duration_cast<std::chrono::seconds>(DevAroridi::GameClock::Now().time_since_epoch())
            .count();
    }
    // The UTC day number (days since 1970-01-01) of now: the daily counters start again at its change.
    static std::int64_t Today() {
        return std::chrono::floor<std::chrono::days>(DevAroridi::GameClock::Now()).time_since_epoch().count();
    }
};

} // namespace streetrace::server
