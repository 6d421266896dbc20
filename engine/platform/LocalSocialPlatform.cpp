/*
 * Keeps scores and achievement progress per player in memory and mirrors them to a JSON file. The
 * constructor loads the file once; after that data_ is the working copy, and Save writes it out
 * whole after a change. Authenticate must run before reports are accepted, since the signed-in
 * name forms the key of the player's record. The reports pass Save's result to their callback, so
 * false can mean that the value is held in memory but did not reach the disk.
 */
#include "engine/platform/LocalSocialPlatform.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/settings/AtomicFile.h"
#include "engine/settings/StoredSettings.h"

#include <algorithm>
#include <system_error>

namespace engine {

ENGINE_JSON_RECORD(LocalSocialPlatform::Player, name, scores, achievements)
ENGINE_JSON_RECORD(LocalSocialPlatform::File, players)

namespace {
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
} // namespace

LocalSocialPlatform::LocalSocialPlatform(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void LocalSocialPlatform::Load() {
    if (file_.empty()) return;
    std::error_code ec;
    // A missing file is a normal first start and leaves data_ empty; the error_code form returns
    // false instead of throwing when the path can't be examined.
    if (!std::filesystem::exists(file_, ec)) return;
    try {
        FromJsonTree(ReadJsonFile(file_), data_);
    } catch (const std::exception& e) {
        // Reading may have filled part of data_ before it threw, so it is reset to hold nothing
        // half-loaded.
        data_ = {};
        keepUnreadableFile_ = true;
        Log::Error("Local social platform: cannot read " + Quoted(file_) + " (" + e.what() +
                   "); starting empty. The file will be moved aside before the first change is saved.");
    }
}

bool LocalSocialPlatform::Save() {
    if (file_.empty()) return true;
    std::string error;
    if (keepUnreadableFile_) {
        std::filesystem::path aside;
        // The flag is cleared only once the move has succeeded. After a failed move the next Save
        // tries again, and the unreadable file is not written over.
        if (!AtomicFile::MoveAside(file_, aside, error)) {
            Log::Error("Local social platform: cannot move the unreadable " + Quoted(file_) + " aside (" + error +
                       "); the change is kept in memory only");
            return false;
        }
        if (!aside.empty()) Log::Warning("Local social platform: moved the unreadable file to " + Quoted(aside));
        keepUnreadableFile_ = false;
    }
    if (!AtomicFile::Write(file_, DumpJson(ToJsonTree(data_), true), error)) {
        Log::Error("Local social platform: cannot write " + Quoted(file_) + " (" + error + ")");
        return false;
    }
    return true;
}

bool LocalSocialPlatform::IsServicesAvailable() const { return !StoredSettings::GetString(PlayerNameKey).empty(); }

void LocalSocialPlatform::Authenticate(Done done) {
    // The name is read again on each call, so clearing the setting and authenticating again signs
    // the player out.
    signedInName_ = StoredSettings::GetString(PlayerNameKey);
    if (IsAuthenticated()) {
        // Indexing creates the record on a first sign-in. For "Ann" the new record under
        // "local:Ann" has an empty name, which differs, so it is named and saved; the next sign-in
        // finds the same name and writes nothing.
        Player& player = data_.players[UserId()];
        if (player.name != signedInName_) {
            player.name = signedInName_;
            Save();
        }
        Log::Info("Local social platform: signed in as " + signedInName_);
    } else {
        Log::Info(std::string("Local social platform: no player name in the setting \"") + PlayerNameKey + "\"");
    }
    if (done) done(IsAuthenticated());
}

std::string LocalSocialPlatform::UserId() const { return IsAuthenticated() ? "local:" + signedInName_ : ""; }

void LocalSocialPlatform::ReportScore(const std::string& leaderboard, int64_t score, Done done) {
    bool ok = IsAuthenticated() && !leaderboard.empty();
    if (ok) {
        auto& scores = data_.players[UserId()].scores;
        // The first score on a board is stored whatever its value, even a negative one. Later only
        // a higher one replaces it: 500 followed by 300 stays 500, and the callback still gets
        // true if the save works.
        auto [it, added] = scores.try_emplace(leaderboard, score);
        if (!added && score > it->second) it->second = score;
        ok = Save();
    }
    if (done) done(ok);
}

void LocalSocialPlatform::ReportProgress(const std::string& achievementId, double percent, Done done) {
    bool ok = IsAuthenticated() && !achievementId.empty();
    if (ok) {
        // A new achievement starts at 0. After 40, a report of 25 leaves 40, and a report of 130
        // is stored as 100.
        double& stored = data_.players[UserId()].achievements[achievementId];
        stored = std::clamp(std::max(stored, percent), 0.0, 100.0); // progress never goes back
        ok = Save();
    }
    if (done) done(ok);
}

void LocalSocialPlatform::LoadAchievements(AchievementsLoaded done) {
    if (!done) return;
    if (!IsAuthenticated()) {
        done(nullptr);
        return;
    }
    std::vector<PlatformAchievement> list;
    for (const auto& [id, percent] : data_.players[UserId()].achievements)
        list.push_back({id, percent >= 100.0, percent});
    // The list is a local, so the pointer is good only during the call; a callback that needs it
    // later must copy it.
    done(&list);
}

std::optional<int64_t> LocalSocialPlatform::BestScore(const std::string& leaderboard) const {
    const auto player = data_.players.find(UserId());
    if (player == data_.players.end()) return std::nullopt;
    const auto score = player->second.scores.find(leaderboard);
    if (score == player->second.scores.end()) return std::nullopt;
    return score->second;
}

void LocalSocialPlatform::ShowLeaderboardUI() {
    for (const auto& [id, player] : data_.players)
        for (const auto& [board, score] : player.scores)
            Log::Info("Leaderboard " + board + ": " + player.name + " " + std::to_string(score));
}

void LocalSocialPlatform::ShowAchievementsUI() {
    const auto player = data_.players.find(UserId());
    if (player == data_.players.end()) return;
    // The cast cuts off the fraction, so 99.9 is logged as 99% and 100% appears only for a
    // completed achievement.
    for (const auto& [id, percent] : player->second.achievements)
        Log::Info("Achievement " + id + ": " + std::to_string(static_cast<int>(percent)) + "%");
}

} // namespace engine
