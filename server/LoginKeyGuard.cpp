/*
 * Turns wrong login keys into a delay and a close flag, which the caller has to carry out. Two
 * maps hold the counts, by connection and by player. MayCheck comes first; after the comparison
 * RightKey clears counts, or WrongKey raises them and gives the verdict. Player counts lapse with
 * time, while a connection's counts stay until ConnectionClosed.
 */
#include "server/LoginKeyGuard.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace streetrace::server {

namespace {

// Stale player counts are swept out after this many wrong keys.
constexpr int kSweepEvery = 1024;

} // namespace

// Both ends are inclusive: with a pause of 900 s, a last wrong key at 1000 is forgotten at 1900.
bool LoginKeyGuard::Expired(const PlayerCount& count, std::int64_t now) const {
    if (count.pausedUntil != 0) return now >= count.pausedUntil;
    return now - count.lastWrong >= limits_.pauseSeconds;
}

// An expired count is erased on lookup, so callers see live counts or null, never a finished
// pause.
LoginKeyGuard::PlayerCount* LoginKeyGuard::Player(std::uint32_t player, std::int64_t now) {
    auto it = players_.find(player);
    if (it == players_.end()) return nullptr;
    if (Expired(it->second, now)) {
        players_.erase(it);
        return nullptr;
    }
    return &it->second;
}

bool LoginKeyGuard::MayCheck(engine::NetConnectionId connection, std::uint32_t player, std::int64_t now) {
    const PlayerCount* count = Player(player, now);
    if (count == nullptr || count->pausedUntil == 0) return true;
    const auto it = connections_.find(connection);
    // Connection 0 can prove nothing, so it stays refused for the whole pause.
    return connection != 0 && it != connections_.end() && it->second.provenPlayers.count(player) > 0;
}

void LoginKeyGuard::RightKey(engine::NetConnectionId connection, std::uint32_t player) {
    if (connection != 0) {
        ConnectionCount& count = connections_[connection];
        count.wrong = 0;
        count.provenPlayers.insert(player);
    }
    // A pause stands until it ends or the player logs in again: a right key from a connection that
    // had shown it before says nothing about who else is guessing.
    auto it = players_.find(player);
    if (it != players_.end() && it->second.pausedUntil == 0) players_.erase(it);
}

std::chrono::milliseconds LoginKeyGuard::Hold(int wrong) const {
    if (wrong <= limits_.slowAfter) return std::chrono::milliseconds(0);
    std::chrono::milliseconds hold = limits_.firstHold;
    // With the default limits 3 wrong keys give no delay, 4 give 500 ms, 5 give 1000 and 8 reach
    // 8000. Stopping at the longest hold also keeps the doubling from overflowing.
    for (int n = limits_.slowAfter + 1; n < wrong && hold < limits_.longestHold; ++n) hold *= 2;
    return std::min(hold, limits_.longestHold);
}

// Player() drops just the entry it is asked for; ids that are never tried again would stay in the
// map without this sweep.
void LoginKeyGuard::SweepPlayers(std::int64_t now) {
    if (++wrongSinceSweep_ < kSweepEvery) return;
    wrongSinceSweep_ = 0;
    std::erase_if(players_, [&](const auto& entry) { return Expired(entry.second, now); });
}

LoginKeyGuard::Verdict LoginKeyGuard::WrongKey(engine::NetConnectionId connection, std::uint32_t player,
                                               bool countForPlayer, std::int64_t now) {
    SweepPlayers(now);
    int wrong = 0;
    bool paused = false;
    if (PlayerCount* count = Player(player, now)) {
        paused = count->pausedUntil != 0;
        wrong = count->wrong;
    }
    // One warning per episode, without the key: when the player's checks pause or a connection
    // is closed for its own count. Connections closed during a pause only get a debug note.
    std::string warning;
    if (countForPlayer && !paused) {
        PlayerCount& count = players_[player];
        wrong = ++count.wrong;
        count.lastWrong = now;
        if (count.wrong >= limits_.closeAfter) {
            count.pausedUntil = now + limits_.pauseSeconds;
            paused = true;
            warning = "Player " + std::to_string(player) + ": " + std::to_string(count.wrong) +
                      " wrong login keys; his key checks are paused for " + std::to_string(limits_.pauseSeconds) + " s";
        }
    }

    Verdict verdict;
    if (connection != 0) {
        ConnectionCount& count = connections_[connection];
        // The larger count sets the delay, so a new connection does not start afresh: a player's
        // seventh wrong key is held 4000 ms even if it is the connection's first.
        wrong = std::max(wrong, ++count.wrong);
        verdict.close = paused || count.wrong >= limits_.closeAfter;
        // Further requests may arrive before the connection is gone; the flag keeps the closing
        // from being logged again.
        if (verdict.close && !count.closing) {
            count.closing = true;
            const std::string closing = "closing connection " + std::to_string(connection) + " after " +
                                        std::to_string(count.wrong) + " wrong login keys";
            if (!warning.empty()) warning += "; " + closing;
            else if (count.wrong >= limits_.closeAfter) warning = "Login keys: " + closing;
            else engine::Log::Debug("Login keys: " + closing + " (player " + std::to_string(player) + " is paused)");
        }
    }
    if (!warning.empty()) engine::Log::Warning(warning);
    verdict.hold = paused ? limits_.longestHold : Hold(wrong);
    return verdict;
}

} // namespace streetrace::server
