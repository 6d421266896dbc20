#pragma once
#include "engine/platform/SocialPlatform.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

// The social service on a desktop: the player named by the stored setting "SocialPlayerName"
// signs in; leaderboard scores (the best per board) and achievement progress are kept per
// player in a JSON file of the data directory. Without a name the service counts as missing.
// A file that cannot be read is logged and moved aside before the first change replaces it.
class LocalSocialPlatform : public SocialPlatform {
public:
    static constexpr const char* PlayerNameKey = "SocialPlayerName";
    static constexpr const char* DefaultFileName = "social-platform.json";

    // An empty path keeps everything in memory.
    explicit LocalSocialPlatform(std::filesystem::path file = {});

    bool IsServicesAvailable() const override;
    void Authenticate(Done done) override;
    bool IsAuthenticated() const override { return !signedInName_.empty(); }
    // "local:" and the player's name; empty when not signed in.
    std::string UserId() const override;
    std::string UserName() const override { return signedInName_; }
    void ReportScore(const std::string& leaderboard, int64_t score, Done done) override;
    void ReportProgress(const std::string& achievementId, double percent, Done done) override;
    void LoadAchievements(AchievementsLoaded done) override;
    // There is no platform screen on the desktop: the lists go to the log.
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;

    // The signed-in player's best score on a board, if any.
    std::optional<int64_t> BestScore(const std::string& leaderboard) const;

    struct Player {
        std::string name;
        std::map<std::string, int64_t> scores;      // leaderboard -> best score
        std::map<std::string, double> achievements; // achievement id -> per cent, 100 = complete
    };
    struct File {
        std::map<std::string, Player> players; // by user id
    };

private:
    void Load();
    bool Save();

    std::filesystem::path file_;
    File data_;
    bool keepUnreadableFile_ = false;
    std::string signedInName_;
};

} // namespace engine
