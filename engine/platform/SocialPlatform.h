#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One achievement as the social platform knows it for the signed-in user.
struct PlatformAchievement {
    std::string id;
    bool completed = false;
    double percentCompleted = 0;
};

// The phone's social game service: sign-in, one leaderboard per id, achievements and the
// service's own screens. Call-backs arrive on the main thread. Operations may throw when the
// service fails; callers catch and log.
class SocialPlatform {
public:
    using Done = std::function<void(bool ok)>;
    // The list is null when the service could not load it.
    using AchievementsLoaded = std::function<void(const std::vector<PlatformAchievement>* achievements)>;

    virtual ~SocialPlatform() = default;

    // Whether the device has the service at all.
    virtual bool IsServicesAvailable() const = 0;
    virtual void Authenticate(Done done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string UserId() const = 0;
    virtual std::string UserName() const = 0;
    virtual void ReportScore(const std::string& leaderboard, int64_t score, Done done) = 0;
    // percent 100 completes the achievement.
    virtual void ReportProgress(const std::string& achievementId, double percent, Done done) = 0;
    virtual void LoadAchievements(AchievementsLoaded done) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;

    // The service the game talks to: the installed one, else a local stand-in kept in memory.
    static SocialPlatform& Current();
    // Replaces it (the program installs the stand-in with its file; tests install fakes);
    // null goes back to the in-memory stand-in.
    static void Install(std::shared_ptr<SocialPlatform> platform);
};

} // namespace engine
