#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"
#include "engine/platform/SocialPlatform.h"
#include "game/services/RacingSocialBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DevAroridi {

// The social platform as the game uses it: sign-in once after each login (and from the
// settings' connect button), the fans won in each race as the leaderboard score, won
// achievements reported complete. A successful sign-in binds the platform account to the game
// account (request 119) unless it is already the stored binding, and re-reports achievements
// the server knows and the platform does not. Attached to the main object at start-up.
//
// Every operation catches the platform's errors and logs them; the caller gets a neutral
// result (nothing done, false, or the name "error").
class SocialManager : public engine::Component {
public:
    static engine::SingleInstance<SocialManager> Instance;

    // Null until the first SignIn makes it; stays null when that call asked for the services
    // check and the services are missing.
    std::unique_ptr<RacingSocialBase> racingSocialBase;
    std::string GooglePlayLeaderBoard = "CgkIstreetrace_fans";
    std::string GameCenterLearderBoard = "streetrace.leaderboard.fans"; // for the iOS variant

    void SignIn(bool checkServicesAvailable);
    bool HaveSignedIn();
    // The fans won in the race just finished.
    void ReportScore(uint32_t score);
    // Reports the achievement at that table position complete on the platform.
    void UnlockAchievement(int32_t achievementIndex);
    // Empty when there is no platform object; "error" when the platform fails.
    std::string GetUserName();
    void ShowLeaderboardUI();
    void ShowAchievementsUI();

    // The platform's answers.
    void SignInResult(bool success);
    void AllCompleteAchievementAction(const std::vector<engine::PlatformAchievement>* achievements);

    void Awake() override { Instance = this; }

private:
    void init(bool checkServicesAvailable);
};

} // namespace DevAroridi
