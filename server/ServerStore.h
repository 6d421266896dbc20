#pragma once
// Everything the server keeps, in one SQLite file: accounts and their sign-in identities, the
// player data, the daily counters, an index of the cars for the fans ranking, the ghost records
// of every track, and the open match ticket of each player.
//
// The schema is versioned: schema_version holds the number of the last migration applied, and
// opening the store applies the missing ones in order, each in its own transaction.
#include "server/Database.h"
#include "server/Protocol.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace streetrace::server {

class ServerStore {
public:
    // Opens or creates the file and brings its schema up to date. A file whose schema is newer
    // than this program knows raises DatabaseError.
    explicit ServerStore(const std::filesystem::path& file);

    Database& Db() { return db_; }
    int SchemaVersion();
    static int LatestSchemaVersion();

    // --- accounts ---
    // Who holds an identity, or none.
    std::optional<std::uint32_t> FindPlayerByIdentity(int platform, std::string_view accountId);
    std::uint32_t CreateAccount(bool isBot, std::int64_t createdAt);
    void AddIdentity(int platform, std::string_view accountId, std::uint32_t player);
    // The login key handed out last; 0 when none (a key is never 0).
    std::optional<std::uint16_t> LoginKeyOf(std::uint32_t player);
    void SetLoginKey(std::uint32_t player, std::uint16_t key);

    // --- player data (also keeps the car index of the fans ranking) ---
    std::optional<PlayerData> LoadPlayerData(std::uint32_t player);
    void SavePlayerData(std::uint32_t player, const PlayerData& data);

    struct Background {
        ServerPlayerBackground counters;
        std::int64_t resetDay = 0; // UTC day number (days since 1970-01-01) of the last daily reset
        // Daily ranking rewards credited at the reset and not yet reported in a player-data reply.
        std::optional<std::vector<DailyRewardExpCoin>> pendingDaily;
    };
    std::optional<Background> LoadBackground(std::uint32_t player);
    void SaveBackground(std::uint32_t player, const Background& background);

    // --- ghost records: one per car and track, ranked by time (ties: lower player id, slot) ---
    struct GhostRecord {
        std::uint32_t player = 0;
        std::uint8_t slot = 0;
        float usedTime = 0;
        CarBaseData car; // the car as it drove the run
    };
    std::optional<GhostRecord> FindGhostRecord(int track, std::uint32_t player, std::uint8_t slot);
    void SaveGhostRecord(int track, const GhostRecord& record, std::int64_t recordedAt);
    // 0-based place of the car on the track, or -1 without a record.
    std::int32_t GhostRank(int track, std::uint32_t player, std::uint8_t slot);
    std::int32_t GhostRecordCount(int track);
    // Records from place `first` on, at most `count`, best first.
    std::vector<GhostRecord> GhostRecordsByRank(int track, std::int32_t first, std::int32_t count);
    // The tracks on which a car has a record, in track order.
    std::vector<int> TracksWithRecord(std::uint32_t player, std::uint8_t slot);

    // --- fans ranking: every car, most fans first (ties: lower player id, slot) ---
    struct MedalRow {
        std::uint32_t player = 0;
        std::uint8_t slot = 0;
        std::uint32_t medalCount = 0;
        std::uint32_t ghostLevel = 0;
        std::string name;
    };
    std::vector<MedalRow> TopMedals(int count);
    // 0-based place of the car, or -1 when there is no such car.
    std::int32_t MedalRank(std::uint32_t player, std::uint8_t slot);
    std::int32_t RankedCarCount();

    // --- the open match ticket of each player (a new start replaces it) ---
    void SaveMatch(std::uint32_t player, const StartGameServerData& ticket, std::int64_t issuedAt);
    std::optional<StartGameServerData> FindMatch(std::uint32_t player);
    void DeleteMatch(std::uint32_t player);

private:
    void Migrate();
    // The cache below, emptied when a transaction was rolled back since it was last used.
    struct Cached {
        std::optional<std::uint16_t> loginKey;
        std::optional<PlayerData> data;
        std::optional<Background> background;
    };
    Cached& CacheOf(std::uint32_t player);

    Database db_;
    // What was last read from or written to the file for each player, so a request need not
    // read and parse it again. The file stays the truth: every write goes to it first, and a
    // rollback drops the whole cache, since it may hold what the rollback undid.
    std::unordered_map<std::uint32_t, Cached> cache_;
    std::uint64_t cacheRollbacks_ = 0;
};

} // namespace streetrace::server
