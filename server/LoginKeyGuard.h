#pragma once
// Slows down and stops the guessing of login keys. A key has only 16 bits and player ids are no
// secret (ranking and ghost-list replies carry them), so a client free to try keys finds one in
// seconds. Wrong keys are counted per connection and per player:
//   - past `slowAfter` wrong keys the answers (still 107) are held back, twice as long each time;
//   - at `closeAfter` the connection is closed after its answer, and a player who reaches it has
//     his key checks paused for `pauseSeconds`: every keyed request for him is answered 107 and
//     its connection closed, except on connections that showed his right key before;
//   - a right key clears the counts of its connection and player; a new login (a new key, so
//     the guesses so far are worth nothing) ends a pause.
#include "engine/net/NetTypes.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

namespace streetrace::server {

struct LoginKeyLimits {
    int slowAfter = 3;
    int closeAfter = 10;
    std::chrono::milliseconds firstHold{500};
    std::chrono::milliseconds longestHold{8000};
    std::int64_t pauseSeconds = 15 * 60;
};

class LoginKeyGuard {
public:
    // What to do with the answer to a wrong key.
    struct Verdict {
        std::chrono::milliseconds hold{0}; // send it this much later
        bool close = false;                // then close the connection
    };

    explicit LoginKeyGuard(const LoginKeyLimits& limits = {}) : limits_(limits) {}

    // False while the player's checks are paused for this connection: the key is not compared.
    bool MayCheck(engine::NetConnectionId connection, std::uint32_t player, std::int64_t now);
    void RightKey(engine::NetConnectionId connection, std::uint32_t player);
    // A wrong key, or a request refused by a pause. `countForPlayer` when the player exists and
    // his key was compared. Connection 0 (a request from no connection) has no count of its own.
    Verdict WrongKey(engine::NetConnectionId connection, std::uint32_t player, bool countForPlayer, std::int64_t now);
    // The player was given a new key.
    void NewKey(std::uint32_t player) { players_.erase(player); }
    void ConnectionClosed(engine::NetConnectionId connection) { connections_.erase(connection); }

    const LoginKeyLimits& Limits() const { return limits_; }

private:
    struct ConnectionCount {
        int wrong = 0;
        bool closing = false;
        std::set<std::uint32_t> provenPlayers;
    };
    struct PlayerCount {
        int wrong = 0;
        std::int64_t lastWrong = 0;
        std::int64_t pausedUntil = 0; // 0: not paused
    };

    // A count is forgotten once its pause is over, or when no wrong key came for a pause's length.
    bool Expired(const PlayerCount& count, std::int64_t now) const;
    PlayerCount* Player(std::uint32_t player, std::int64_t now);
    std::chrono::milliseconds Hold(int wrong) const;
    void SweepPlayers(std::int64_t now);

    LoginKeyLimits limits_;
    std::unordered_map<engine::NetConnectionId, ConnectionCount> connections_;
    std::unordered_map<std::uint32_t, PlayerCount> players_;
    int wrongSinceSweep_ = 0;
};

} // namespace streetrace::server
