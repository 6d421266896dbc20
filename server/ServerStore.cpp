/*
 * Keeps accounts, player data, ghost runs, the fans ranking and open matches in an SQLite
 * database. The constructor brings the schema up to date before anything else can be asked. Login
 * keys, player data and backgrounds are also kept in a cache in memory, which is filled on first
 * reading, updated after each write and thrown away once the database has rolled something back.
 * Ghost records, rankings and matches are read from the database each time. Larger objects are
 * stored as JSON text, while the values that rankings sort by have columns of their own.
 */
#include "server/ServerStore.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"

#include <limits>

namespace streetrace::server {

namespace {

// Versions must rise from entry to entry: LatestSchemaVersion takes the last one as the highest,
// and Migrate runs the entries in the order of the array.
struct Migration {
    int version;
    const char* sql;
};

// Applied in order; a released migration is never edited, only followed by a new one.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE accounts (
    player_id  INTEGER PRIMARY KEY,        -- the player id on the wire, 1 .. 2^32 - 1
    login_key  INTEGER NOT NULL DEFAULT 0, -- the key handed out last; 0: none
    is_bot     INTEGER NOT NULL DEFAULT 0, -- a computer-driven ghost player
    created_at INTEGER NOT NULL            -- Unix seconds
);
CREATE TABLE identities (
    platform   INTEGER NOT NULL,           -- LoginPlatforms, or the bots' own value
    account_id TEXT    NOT NULL,
    player_id  INTEGER NOT NULL REFERENCES accounts(player_id),
    PRIMARY KEY (platform, account_id)
) WITHOUT ROWID;
CREATE TABLE player_data (
    player_id INTEGER PRIMARY KEY REFERENCES accounts(player_id),
    data      TEXT NOT NULL                -- PlayerData as JSON
);
CREATE TABLE backgrounds (
    player_id     INTEGER PRIMARY KEY REFERENCES accounts(player_id),
    data          TEXT    NOT NULL,        -- ServerPlayerBackground as JSON
    reset_day     INTEGER NOT NULL,        -- UTC day number of the last daily reset
    pending_daily TEXT                     -- [[exp, coin], ...] not yet reported, or NULL
);
CREATE TABLE cars (
    player_id   INTEGER NOT NULL REFERENCES accounts(player_id),
    slot        INTEGER NOT NULL,
    car_index   INTEGER NOT NULL,
    ghost_level INTEGER NOT NULL,
    medal_count INTEGER NOT NULL,
    name        TEXT    NOT NULL,
    PRIMARY KEY (player_id, slot)
) WITHOUT ROWID;
CREATE INDEX cars_by_medals ON cars (medal_count DESC, player_id, slot);
CREATE TABLE ghost_records (
    track       INTEGER NOT NULL,
    player_id   INTEGER NOT NULL REFERENCES accounts(player_id),
    slot        INTEGER NOT NULL,
    used_time   REAL    NOT NULL,          -- seconds
    car         TEXT    NOT NULL,          -- CarBaseData as JSON, as it drove the run
    recorded_at INTEGER NOT NULL,          -- Unix seconds
    PRIMARY KEY (track, player_id, slot)
) WITHOUT ROWID;
CREATE INDEX ghost_records_by_time ON ghost_records (track, used_time, player_id, slot);
CREATE TABLE matches (
    player_id INTEGER PRIMARY KEY REFERENCES accounts(player_id),
    ticket    TEXT    NOT NULL,            -- StartGameServerData as JSON
    issued_at INTEGER NOT NULL             -- Unix seconds
);
)sql"},
};

// "Strictly before" in the ghost ranking order: faster, or as fast with a lower id and slot.
constexpr const char* kGhostBefore =
    "(used_time < ?2 OR (used_time = ?2 AND (player_id < ?3 OR (player_id = ?3 AND slot < ?4))))";
// "Strictly before" in the fans ranking order.
constexpr const char* kMedalBefore =
    "(medal_count > ?1 OR (medal_count = ?1 AND (player_id < ?2 OR (player_id = ?2 AND slot < ?3))))";

// Two pairs of exp 10, coin 200 and exp 5, coin 0 become [[10,200],[5,0]]. An empty list becomes
// [], which stays different from the NULL that SaveBackground writes when there is no list.
std::string PendingToJson(const std::vector<DailyRewardExpCoin>& pairs) {
    engine::Json list = engine::Json::array();
    for (const DailyRewardExpCoin& pair : pairs) list.push_back({pair.exp, pair.coin});
    return engine::DumpJson(list);
}

// Reads the pairs by position, exp first, as PendingToJson wrote them. A pair with fewer than two
// entries raises an error instead of giving zeros.
std::vector<DailyRewardExpCoin> PendingFromJson(const std::string& text) {
    const engine::Json list = engine::ParseJson(text);
    std::vector<DailyRewardExpCoin> pairs;
    for (const engine::Json& pair : list)
        pairs.push_back({pair.at(0).get<std::uint32_t>(), pair.at(1).get<std::uint32_t>()});
    return pairs;
}

// Expects the columns player_id, slot, used_time, car in this order. The SELECTs in
// FindGhostRecord and GhostRecordsByRank must keep to it, since columns are read by number.
ServerStore::GhostRecord ReadGhostRecord(const Statement& row) {
    ServerStore::GhostRecord record;
    record.player = static_cast<std::uint32_t>(row.Int(0));
    record.slot = static_cast<std::uint8_t>(row.Int(1));
    // The time was widened from float to double when saved, so narrowing it gives back exactly the
    // same float.
    record.usedTime = static_cast<float>(row.Real(2));
    record.car = engine::FromJson<CarBaseData>(row.Text(3));
    return record;
}

} // namespace

ServerStore::ServerStore(const std::filesystem::path& file) : db_(file) { Migrate(); }

// Returns the player's entry, making an empty one if there is none. A later call may clear the
// whole cache, so the reference must not be kept across another call to CacheOf.
ServerStore::Cached& ServerStore::CacheOf(std::uint32_t player) {
    // A bound on memory: past it the cache starts again (players come back from the file).
    constexpr std::size_t kMostPlayers = 100000;
    // A rollback may have undone writes whose values are already cached. Which players it touched
    // is not tracked, so a changed rollback count drops every entry.
    if (db_.Rollbacks() != cacheRollbacks_ || cache_.size() >= kMostPlayers) {
        cache_.clear();
        cacheRollbacks_ = db_.Rollbacks();
    }
    return cache_[player];
}

int ServerStore::LatestSchemaVersion() { return kMigrations[std::size(kMigrations) - 1].version; }

// MAX over an empty table still returns one row, holding NULL. That is why both the step and the
// NULL are checked, and a new database counts as version 0.
int ServerStore::SchemaVersion() {
    Statement s = db_.Prepare("SELECT MAX(version) FROM schema_version");
    return s.Step() && !s.IsNull(0) ? static_cast<int>(s.Int(0)) : 0;
}

void ServerStore::Migrate() {
    db_.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const int current = SchemaVersion();
    // Refuses to open a database with a higher version, because the queries here are written for
    // the tables as this program knows them.
    if (current > LatestSchemaVersion()) {
        throw DatabaseError("The database has schema version " + std::to_string(current) +
                            ", newer than this server knows (" + std::to_string(LatestSchemaVersion()) + ")");
    }
    for (const Migration& migration : kMigrations) {
        if (migration.version <= current) continue;
        // Each migration shares a transaction with the row that records its version. If one fails,
        // the earlier ones stay recorded and the next start goes on from there.
        Transaction tx(db_);
        db_.Execute(migration.sql);
        db_.Prepare("INSERT INTO schema_version (version) VALUES (?1)").Bind(1, migration.version).Run();
        tx.Commit();
        engine::Log::Info("Database schema migrated to version " + std::to_string(migration.version));
    }
}

// --- accounts --------------------------------------------------------------------------------------

std::optional<std::uint32_t> ServerStore::FindPlayerByIdentity(int platform, std::string_view accountId) {
    Statement s = db_.Prepare("SELECT player_id FROM identities WHERE platform = ?1 AND account_id = ?2");
    s.Bind(1, platform).Bind(2, accountId);
    if (!s.Step()) return std::nullopt;
    return static_cast<std::uint32_t>(s.Int(0));
}

std::uint32_t ServerStore::CreateAccount(bool isBot, std::int64_t createdAt) {
    // No player_id is given: the column is an INTEGER PRIMARY KEY, so SQLite assigns the rowid to
    // it. It has to be read back before another insert on this connection replaces the last rowid.
    // The login key starts at its default of 0, meaning none.
    db_.Prepare("INSERT INTO accounts (is_bot, created_at) VALUES (?1, ?2)").Bind(1, isBot).Bind(2, createdAt).Run();
    const std::int64_t id = db_.LastInsertRowId();
    // Player ids travel as uint32; the rowids would only pass that after four billion accounts.
    if (id <= 0 || id > std::numeric_limits<std::uint32_t>::max()) {
        throw DatabaseError("No player id left for a new account");
    }
    return static_cast<std::uint32_t>(id);
}

void ServerStore::AddIdentity(int platform, std::string_view accountId, std::uint32_t player) {
    // A plain insert on purpose of the key (platform, account_id): an identity that already
    // belongs to a player is an error here, not a silent move to another player.
    db_.Prepare("INSERT INTO identities (platform, account_id, player_id) VALUES (?1, ?2, ?3)")
        .Bind(1, platform)
        .Bind(2, accountId)
        .Bind(3, player)
        .Run();
}

std::optional<std::uint16_t> ServerStore::LoginKeyOf(std::uint32_t player) {
    // Looks in the cache without CacheOf, which would add an entry for any id asked about, even
    // one without an account. Going around it means the rollback count has to be compared here as
    // well. A cached key of 0 is still a hit, because the test is whether a value is present.
    if (const auto it = cache_.find(player);
        it != cache_.end() && it->second.loginKey && db_.Rollbacks() == cacheRollbacks_)
        return it->second.loginKey;
    Statement s = db_.Prepare("SELECT login_key FROM accounts WHERE player_id = ?1");
    s.Bind(1, player);
    if (!s.Step()) return std::nullopt; // no account: not cached, one may be made
    const auto key = static_cast<std::uint16_t>(s.Int(0));
    CacheOf(player).loginKey = key;
    return key;
}

void ServerStore::SetLoginKey(std::uint32_t player, std::uint16_t key) {
    db_.Prepare("UPDATE accounts SET login_key = ?2 WHERE player_id = ?1").Bind(1, player).Bind(2, key).Run();
    // The update changes no row when the account does not exist. Caching the key anyway would make
    // LoginKeyOf report an account that is not there.
    if (db_.Changes() > 0) CacheOf(player).loginKey = key;
}

// --- player data -----------------------------------------------------------------------------------

std::optional<PlayerData> ServerStore::LoadPlayerData(std::uint32_t player) {
    // A player without a row leaves the cached value empty, so the next call asks the database
    // again. The caller receives a copy: changes to it reach neither cache nor database until
    // SavePlayerData.
    Cached& cached = CacheOf(player);
    if (cached.data) return cached.data;
    Statement s = db_.Prepare("SELECT data FROM player_data WHERE player_id = ?1");
    s.Bind(1, player);
    if (!s.Step()) return std::nullopt;
    cached.data = engine::FromJson<PlayerData>(s.Text(0));
    return cached.data;
}

void ServerStore::SavePlayerData(std::uint32_t player, const PlayerData& data) {
    // Several statements follow and no transaction is opened here, so a caller that needs them to
    // take effect together has to open one around the call.
    db_.Prepare("INSERT INTO player_data (player_id, data) VALUES (?1, ?2) "
                "ON CONFLICT (player_id) DO UPDATE SET data = excluded.data")
        .Bind(1, player)
        .Bind(2, engine::ToJson(data))
        .Run();
    // Cars are never taken away, so the index only grows and changes.
    for (std::size_t slot = 0; slot < data.OwnCars.size(); ++slot) {
        // The slot is the car's position in OwnCars. Ghost records use the same number, so
        // reordering the list would attach existing runs to other cars. The columns repeat values
        // from the JSON so that the fans ranking can sort and count without parsing it.
        const CarBaseData& car = data.OwnCars[slot].playerCarBaseData;
        db_.Prepare("INSERT INTO cars (player_id, slot, car_index, ghost_level, medal_count, name) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (player_id, slot) DO UPDATE SET "
                    "car_index = excluded.car_index, ghost_level = excluded.ghost_level, "
                    "medal_count = excluded.medal_count, name = excluded.name")
            .Bind(1, player)
            .Bind(2, slot)
            .Bind(3, car.carIndex)
            .Bind(4, car.GhostLevel)
            .Bind(5, car.MedalCount)
            .Bind(6, car.playerName)
            .Run();
    }
    // Comes after the writes, so an error in one of them does not leave unsaved data in the cache.
    CacheOf(player).data = data;
}

std::optional<ServerStore::Background> ServerStore::LoadBackground(std::uint32_t player) {
    Cached& cached = CacheOf(player);
    if (cached.background) return cached.background;
    Statement s = db_.Prepare("SELECT data, reset_day, pending_daily FROM backgrounds WHERE player_id = ?1");
    s.Bind(1, player);
    if (!s.Step()) return std::nullopt;
    Background background;
    background.counters = engine::FromJson<ServerPlayerBackground>(s.Text(0));
    background.resetDay = s.Int(1);
    // NULL leaves pendingDaily without a value, while a stored [] gives a list that is present but
    // empty.
    if (!s.IsNull(2)) background.pendingDaily = PendingFromJson(s.Text(2));
    // Cached only once every column has been read, so a parse error leaves no half-filled
    // background behind.
    cached.background = background;
    return background;
}

void ServerStore::SaveBackground(std::uint32_t player, const Background& background) {
    Statement s = db_.Prepare("INSERT INTO backgrounds (player_id, data, reset_day, pending_daily) "
                              "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id) DO UPDATE SET "
                              "data = excluded.data, reset_day = excluded.reset_day, "
                              "pending_daily = excluded.pending_daily");
    s.Bind(1, player).Bind(2, engine::ToJson(background.counters)).Bind(3, background.resetDay);
    // The fourth parameter is set in both cases; NULL also clears a list that an earlier save had
    // stored.
    if (background.pendingDaily) s.Bind(4, PendingToJson(*background.pendingDaily));
    else s.BindNull(4);
    s.Run();
    CacheOf(player).background = background;
}

// --- ghost records ---------------------------------------------------------------------------------

std::optional<ServerStore::GhostRecord> ServerStore::FindGhostRecord(int track, std::uint32_t player,
                                                                     std::uint8_t slot) {
    Statement s = db_.Prepare("SELECT player_id, slot, used_time, car FROM ghost_records "
                              "WHERE track = ?1 AND player_id = ?2 AND slot = ?3");
    s.Bind(1, track).Bind(2, player).Bind(3, slot);
    if (!s.Step()) return std::nullopt;
    return ReadGhostRecord(s);
}

void ServerStore::SaveGhostRecord(int track, const GhostRecord& record, std::int64_t recordedAt) {
    // There is one run per track, player and slot, and the new one replaces it whether it is
    // faster or slower. A caller that wants to keep the best time compares before saving.
    db_.Prepare("INSERT INTO ghost_records (track, player_id, slot, used_time, car, recorded_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (track, player_id, slot) DO UPDATE SET "
                "used_time = excluded.used_time, car = excluded.car, recorded_at = excluded.recorded_at")
        .Bind(1, track)
        .Bind(2, record.player)
        .Bind(3, record.slot)
        .Bind(4, static_cast<double>(record.usedTime))
        .Bind(5, engine::ToJson(record.car))
        .Bind(6, recordedAt)
        .Run();
}

std::int32_t ServerStore::GhostRank(int track, std::uint32_t player, std::uint8_t slot) {
    // The rank counts from 0 and is the number of runs strictly before this one; -1 means no run.
    // With 60.5 s by player 3 and 61.0 s by players 2 and 7, player 3 gets 0, player 2 gets 1 and
    // player 7 gets 2, since the lower id wins a tie.
    const std::optional<GhostRecord> mine = FindGhostRecord(track, player, slot);
    if (!mine) return -1;
    Statement s = db_.Prepare(std::string("SELECT COUNT(*) FROM ghost_records WHERE track = ?1 AND ") + kGhostBefore);
    // The time is widened to double just as SaveGhostRecord does it, so the test for equal times
    // in kGhostBefore matches exactly.
    s.Bind(1, track).Bind(2, static_cast<double>(mine->usedTime)).Bind(3, player).Bind(4, slot);
    s.Step();
    return static_cast<std::int32_t>(s.Int(0));
}

std::int32_t ServerStore::GhostRecordCount(int track) {
    Statement s = db_.Prepare("SELECT COUNT(*) FROM ghost_records WHERE track = ?1");
    s.Bind(1, track);
    s.Step();
    return static_cast<std::int32_t>(s.Int(0));
}

std::vector<ServerStore::GhostRecord> ServerStore::GhostRecordsByRank(int track, std::int32_t first,
                                                                      std::int32_t count) {
    // The sort order must stay the same as in kGhostBefore: then the run with GhostRank r is the
    // one found at offset r. The parameters are numbered, so ?2 is the offset and ?3 the limit
    // although they appear the other way round. SQLite takes a negative limit as no limit.
    Statement s = db_.Prepare("SELECT player_id, slot, used_time, car FROM ghost_records WHERE track = ?1 "
                              "ORDER BY used_time, player_id, slot LIMIT ?3 OFFSET ?2");
    s.Bind(1, track).Bind(2, first).Bind(3, count);
    std::vector<GhostRecord> records;
    while (s.Step()) records.push_back(ReadGhostRecord(s));
    return records;
}

std::vector<int> ServerStore::TracksWithRecord(std::uint32_t player, std::uint8_t slot) {
    Statement s = db_.Prepare("SELECT track FROM ghost_records WHERE player_id = ?1 AND slot = ?2 ORDER BY track");
    s.Bind(1, player).Bind(2, slot);
    std::vector<int> tracks;
    while (s.Step()) tracks.push_back(static_cast<int>(s.Int(0)));
    return tracks;
}

// --- fans ranking ----------------------------------------------------------------------------------

std::vector<ServerStore::MedalRow> ServerStore::TopMedals(int count) {
    // Sorts in the order of the index cars_by_medals, which is also the order of kMedalBefore, so
    // a car's row here stands at its MedalRank.
    Statement s = db_.Prepare("SELECT player_id, slot, medal_count, ghost_level, name FROM cars "
                              "ORDER BY medal_count DESC, player_id, slot LIMIT ?1");
    s.Bind(1, count);
    std::vector<MedalRow> rows;
    while (s.Step()) {
        MedalRow row;
        row.player = static_cast<std::uint32_t>(s.Int(0));
        row.slot = static_cast<std::uint8_t>(s.Int(1));
        row.medalCount = static_cast<std::uint32_t>(s.Int(2));
        row.ghostLevel = static_cast<std::uint32_t>(s.Int(3));
        row.name = s.Text(4);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::int32_t ServerStore::MedalRank(std::uint32_t player, std::uint8_t slot) {
    std::int64_t medals = 0;
    {
        Statement s = db_.Prepare("SELECT medal_count FROM cars WHERE player_id = ?1 AND slot = ?2");
        s.Bind(1, player).Bind(2, slot);
        // No row in cars for this slot gives -1, which cannot be mistaken for the first place, 0.
        if (!s.Step()) return -1;
        medals = s.Int(0);
    }
    // With 300 medals for player 4 and 120 for each of player 2's slots 0 and 1, slot 1 has two
    // cars before it and gets rank 2.
    Statement s = db_.Prepare(std::string("SELECT COUNT(*) FROM cars WHERE ") + kMedalBefore);
    s.Bind(1, medals).Bind(2, player).Bind(3, slot);
    s.Step();
    return static_cast<std::int32_t>(s.Int(0));
}

std::int32_t ServerStore::RankedCarCount() {
    // Counts cars, not players, and includes those without medals, as MedalRank does. Ranks
    // therefore run from 0 to this count less one.
    Statement s = db_.Prepare("SELECT COUNT(*) FROM cars");
    s.Step();
    return static_cast<std::int32_t>(s.Int(0));
}

// --- matches ---------------------------------------------------------------------------------------

void ServerStore::SaveMatch(std::uint32_t player, const StartGameServerData& ticket, std::int64_t issuedAt) {
    // The player id is the table's key, so a player has at most one open match and a new ticket
    // overwrites the one before.
    db_.Prepare("INSERT INTO matches (player_id, ticket, issued_at) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (player_id) DO UPDATE SET ticket = excluded.ticket, issued_at = excluded.issued_at")
        .Bind(1, player)
        .Bind(2, engine::ToJson(ticket))
        .Bind(3, issuedAt)
        .Run();
}

std::optional<StartGameServerData> ServerStore::FindMatch(std::uint32_t player) {
    // Reading leaves the ticket in place. It stays valid for further calls until DeleteMatch
    // removes it or SaveMatch replaces it.
    Statement s = db_.Prepare("SELECT ticket FROM matches WHERE player_id = ?1");
    s.Bind(1, player);
    if (!s.Step()) return std::nullopt;
    return engine::FromJson<StartGameServerData>(s.Text(0));
}

void ServerStore::DeleteMatch(std::uint32_t player) {
    // Without an open match this deletes nothing and is not an error.
    db_.Prepare("DELETE FROM matches WHERE player_id = ?1").Bind(1, player).Run();
}

} // namespace streetrace::server
