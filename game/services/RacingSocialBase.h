#pragma once
#include "engine/platform/SocialPlatform.h"
#include "game/data/LoginPlatforms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DevAroridi {

// One social game service (the phone's games service or game centre) through the platform's
// social interface: sign-in, the fans leaderboard, achievements and the service's own screens.
class RacingSocialBase {
public:
    using Done = std::function<void(bool ok)>;
    using AchievementsLoaded = engine::SocialPlatform::AchievementsLoaded;

    // The leaderboard id given to Init.
    std::string LeaderBoard;

    virtual ~RacingSocialBase() = default;

    virtual void Init(const std::string& leaderBoard);
    virtual void SignIn(Done done);
    virtual void ReportScore(int64_t score, Done done);
    virtual void ShowLeaderboardUI();
    virtual void ShowAchievementsUI();
    virtual LoginPlatforms GetLoginPlatform() const { return LoginPlatforms::Guest; }
    virtual bool HaveSignedIn() const;
    virtual std::string GetUserName() const;
    // Reports the platform achievement complete (progress 100 %).
    virtual void UnlockAchievement(const std::string& achievementId, Done done);
    virtual void GetAllAchievements(AchievementsLoaded done);
    // The platform's id of the achievement at that table position; empty when none.
    virtual std::string GetAchievementID(int32_t index) const { return {}; }
    // The table position of a platform id; -1 when none.
    virtual int32_t GetAchievemntIndexByID(const std::string& id) const { return -1; }
    std::string GetUserID() const;

protected:
    static engine::SocialPlatform& Platform() { return engine::SocialPlatform::Current(); }
};

} // namespace DevAroridi
