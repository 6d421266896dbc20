/*
 * Forwards sign-in, scores, achievements and user details to the platform's social interface,
 * handing the completion callbacks on to it. The one piece of state set here is the leaderboard
 * name, so Init must come before ReportScore. Derived services add their own mapping between
 * achievement numbers and platform ids.
 */
#include "game/services/RacingSocialBase.h"

#include "engine/core/Log.h"

namespace DevAroridi {

void RacingSocialBase::Init(const std::string& leaderBoard) {
    engine::Log::Info("RacingSocialBase init");
    LeaderBoard = leaderBoard;
}

void RacingSocialBase::SignIn(Done done) {
    engine::Log::Info("RacingSocialBase SignIn");
    Platform().Authenticate(std::move(done));
}

void RacingSocialBase::ReportScore(int64_t score, Done done) {
    Platform().ReportScore(LeaderBoard, score, std::move(done));
}

void RacingSocialBase::ShowLeaderboardUI() { Platform().ShowLeaderboardUI(); }

void RacingSocialBase::ShowAchievementsUI() { Platform().ShowAchievementsUI(); }

bool RacingSocialBase::HaveSignedIn() const { return Platform().IsAuthenticated(); }

std::string RacingSocialBase::GetUserName() const { return Platform().UserName(); }

std::string RacingSocialBase::GetUserID() const { return Platform().UserId(); }

void RacingSocialBase::UnlockAchievement(const std::string& achievementId, Done done) {
    // Progress is a percentage, so 100.0 reports the achievement as complete in one step.
    Platform().ReportProgress(achievementId, 100.0, std::move(done));
}

void RacingSocialBase::GetAllAchievements(AchievementsLoaded done) { Platform().LoadAchievements(std::move(done)); }

} // namespace DevAroridi
