/*
 * Runs the sign-in chain of the social platform and forwards the game's reports to it. SignIn
 * creates the platform object on demand, its answer reaches SignInResult, which binds the account
 * and requests the achievement list, and AllCompleteAchievementAction turns that list into table
 * positions for AchievementManager. All of them share racingSocialBase, which may be null, so each
 * use checks it first. Score and unlock reports also need a signed-in user and are dropped, not
 * queued, without one.
 */
#include "game/services/SocialManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/net/LoginUI.h"
#include "game/services/AchievementManager.h"
#include "game/services/RacingSocialAndroidGooglePlay.h"

#include <exception>

namespace DevAroridi {

engine::SingleInstance<SocialManager> SocialManager::Instance;

namespace {

const char* Text(bool value) { return value ? "true" : "false"; }

// Runs a platform operation; an error is logged and `neutral` returned instead.
template <class T, class F>
T Guarded(const char* what, T neutral, F&& operation) {
    // Catches only what is thrown during the call itself. A platform answer that arrives later
    // runs outside this block, which is why the answer handlers wrap their own bodies again.
    try {
        return operation();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SocialManager ") + what + ": " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("SocialManager ") + what + ": unknown error");
    }
    return neutral;
}

// Form for operations without a result: it passes a dummy 0 through the value form, so that the
// catching and logging exist once.
template <class F>
void Guarded(const char* what, F&& operation) {
    Guarded(what, 0, [&] {
        operation();
        return 0;
    });
}

// A platform call-back that runs only while the manager lives.
template <class F>
auto WhileAlive(SocialManager* manager, F&& body) {
    // The reference is tested when the answer arrives, not when the request is made, so an answer
    // that comes after the manager is destroyed is dropped instead of reaching a dead object.
    return [self = engine::Ref<SocialManager>(manager), body = std::forward<F>(body)](auto&&... args) {
        if (self) body(*self, args...);
    };
}

} // namespace

void SocialManager::init(bool checkServicesAvailable) {
    engine::Log::Info("SocialManager init");
    // Leaves racingSocialBase null, so the next SignIn comes back here and tries again. Without
    // the check the object is made whether or not the services are present.
    if (checkServicesAvailable && !RacingSocialAndroidGooglePlay::IsPlayServicesAvailable()) return;
    racingSocialBase = std::make_unique<RacingSocialAndroidGooglePlay>();
    racingSocialBase->Init(GooglePlayLeaderBoard);
}

void SocialManager::SignIn(bool checkServicesAvailable) {
    Guarded("SignIn", [&] {
        if (!racingSocialBase) init(checkServicesAvailable);
        // init may have declined to make the object, so the pointer is tested again before use.
        if (!racingSocialBase) return;
        // A repeated call while signed in ends here, so it neither binds the account nor fetches
        // the achievements a second time.
        if (racingSocialBase->HaveSignedIn()) return;
        racingSocialBase->SignIn(WhileAlive(this, [](SocialManager& self, bool ok) { self.SignInResult(ok); }));
    });
}

void SocialManager::SignInResult(bool success) {
    engine::Log::Info(std::string("SocialManager SignIn:") + Text(success));
    if (!success) return;
    Guarded("SignInResult", [&] {
        if (!racingSocialBase) return;
        const std::string userID = racingSocialBase->GetUserID();
        const LoginPlatforms platform = racingSocialBase->GetLoginPlatform();
        // Binding is requested only when this platform and user id are not already bound, so a
        // routine sign-in sends no bind request.
        if (!LoginUI::HaveBindPlatform(platform, userID)) LoginUI::OnBindOtherPlatform(platform, userID);
        // The achievement list depends on the platform's own signed-in state and not only on the
        // success flag; the binding above does not wait for it.
        if (racingSocialBase->HaveSignedIn()) {
            racingSocialBase->GetAllAchievements(
                WhileAlive(this, [](SocialManager& self, const std::vector<engine::PlatformAchievement>* achievements) {
                    self.AllCompleteAchievementAction(achievements);
                }));
        }
    });
}

void SocialManager::AllCompleteAchievementAction(const std::vector<engine::PlatformAchievement>* achievements) {
    engine::Log::Info(std::string("before AllCompleteAchievementAction achievements is null ") + Text(!achievements));
    // A null list means no answer to work with and ends here. An empty list goes on, so that
    // AchievementManager learns that nothing is complete on the platform.
    if (!achievements) return;
    Guarded("AllCompleteAchievementAction", [&] {
        std::vector<int32_t> completed;
        for (const engine::PlatformAchievement& achievement : *achievements) {
            engine::Log::Info(std::string(Text(achievement.completed)) + " " +
                              std::to_string(achievement.percentCompleted));
            // The completed flag alone decides; the percentage is only logged. Platform ids are
            // turned into table positions here because AchievementManager works with positions.
            if (achievement.completed && racingSocialBase)
                completed.push_back(racingSocialBase->GetAchievemntIndexByID(achievement.id));
        }
        AchievementManager::Instance().CheckUnReportCompleteAchievemntsForSocialPlatform(completed);
    });
    engine::Log::Info("end AllCompleteAchievementAction");
}

bool SocialManager::HaveSignedIn() {
    return Guarded("HaveSignedIn", false, [&] { return racingSocialBase && racingSocialBase->HaveSignedIn(); });
}

void SocialManager::ReportScore(uint32_t score) {
    Guarded("ReportScore", [&] {
        if (!racingSocialBase || !racingSocialBase->HaveSignedIn()) return;
        // The outcome is only logged: a failed report is not repeated from here. The callback uses
        // no member, so it needs no WhileAlive.
        racingSocialBase->ReportScore(score,
                                      [](bool ok) { engine::Log::Info(std::string("ReportScore:") + Text(ok)); });
    });
}

void SocialManager::UnlockAchievement(int32_t achievementIndex) {
    Guarded("UnlockAchievement", [&] {
        if (!racingSocialBase || !racingSocialBase->HaveSignedIn()) return;
        const std::string id = racingSocialBase->GetAchievementID(achievementIndex);
        // An empty id means that the position has no counterpart on this platform, so there is
        // nothing to send.
        if (id.empty()) {
            engine::Log::Warning("UnlockAchievement: no platform id for achievement " +
                                 std::to_string(achievementIndex));
            return;
        }
        racingSocialBase->UnlockAchievement(
            id, [](bool ok) { engine::Log::Info(std::string("UnlockAchievementResult:") + Text(ok)); });
    });
}

std::string SocialManager::GetUserName() {
    // Three results are possible: the platform's name, an empty string without a platform object,
    // and "error" when the platform throws.
    return Guarded("GetUserName", std::string("error"),
                   [&] { return racingSocialBase ? racingSocialBase->GetUserName() : std::string(); });
}

void SocialManager::ShowLeaderboardUI() {
    Guarded("ShowLeaderboardUI", [&] {
        if (racingSocialBase) racingSocialBase->ShowLeaderboardUI();
    });
}

void SocialManager::ShowAchievementsUI() {
    Guarded("ShowAchievementsUI", [&] {
        if (racingSocialBase) racingSocialBase->ShowAchievementsUI();
    });
}

} // namespace DevAroridi
