// Signing in to the social platform, binding its account, scores and achievements.
#include "FakeSocialPlatform.h"
#include "ServicesTest.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/settings/StoredSettings.h"
#include "game/net/LoginUI.h"
#include "game/services/SocialManager.h"

#include <memory>

using namespace DevAroridi;

namespace {

class Social : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::SocialPlatform::Install(platform);
        // The base SetUp must have run first, since it creates the network manager whose object
        // takes the component.
        social = net->gameObject().AddComponent<SocialManager>();
        // Logged in as a guest with a valid key, as after the login sequence.
        net->loginKey.PlayerID = 7;
        net->loginKey.Key = 8;
        net->loginKey.IsValid = true;
        engine::StoredSettings::SetInt(LoginUI::PlatformKey, static_cast<int>(LoginPlatforms::Guest));
        engine::StoredSettings::SetString(LoginUI::UIIDKey, "guest-id");
    }
    void TearDown() override {
        engine::SocialPlatform::Install(nullptr);
        ServicesTest::TearDown();
    }

    // The bind requests (119) the server got since the last call: platform and account id.
    std::vector<std::pair<int, std::string>> BindRequests() {
        // RequestsSent appends to this list, so requests from an earlier call would be counted
        // again without the clear.
        requests.clear();
        RequestsSent();
        std::vector<std::pair<int, std::string>> binds;
        for (const auto& bytes : requests) {
            WireReader r(bytes);
            if (r.Buffer().ReadUInt16() != NetMessage::RequestBindPlatform) continue;
            // The login key and a 16-bit field come before the platform byte; both must be read
            // for the platform and the account id to come out right.
            r.Buffer().ReadUInt32();
            r.Buffer().ReadUInt16();
            const int p = r.Buffer().ReadByte();
            binds.emplace_back(p, r.Buffer().ReadString());
        }
        return binds;
    }

    std::shared_ptr<FakeSocialPlatform> platform = std::make_shared<FakeSocialPlatform>();
    SocialManager* social = nullptr;
};

TEST_F(Social, WithoutTheServicesTheCheckedSignInMakesNothingUntilTheConnectButton) {
    platform->available = false;
    social->SignIn(true);
    EXPECT_EQ(social->racingSocialBase, nullptr);
    EXPECT_EQ(platform->authentications, 0);
    social->ReportScore(40);
    EXPECT_TRUE(platform->scores.empty());
    EXPECT_FALSE(social->HaveSignedIn());
    EXPECT_EQ(social->GetUserName(), "");

    // The settings' connect button skips the check.
    social->SignIn(false);
    // The platform still says it is unavailable, so this object exists only because the check was
    // skipped.
    ASSERT_NE(social->racingSocialBase, nullptr);
    EXPECT_EQ(platform->authentications, 1);
    EXPECT_TRUE(social->HaveSignedIn());
    EXPECT_EQ(social->GetUserName(), "Gina");
}

TEST_F(Social, ASignInBindsTheAccountThroughRequest119OnlyWhenTheStoredBindingDiffers) {
    social->SignIn(true);
    EXPECT_EQ(BindRequests(), (std::vector<std::pair<int, std::string>>{{1, "g-user"}}));

    social->SignIn(true);
    EXPECT_EQ(platform->authentications, 1) << "signed in already: nothing to do";

    // The platform account is the stored one: no request.
    engine::StoredSettings::SetInt(LoginUI::PlatformKey, static_cast<int>(LoginPlatforms::GooglePlay));
    engine::StoredSettings::SetString(LoginUI::UIIDKey, "g-user");
    // Calling the result directly gets past the signed-in check that made the second SignIn do
    // nothing, so the account comparison runs again.
    social->SignInResult(true);
    EXPECT_TRUE(BindRequests().empty());

    // A failed sign-in only goes to the log; the player stays a guest.
    platform->userId = "other";
    engine::LogCapture log;
    social->SignInResult(false);
    EXPECT_TRUE(log.Contains("SocialManager SignIn:false"));
    EXPECT_TRUE(BindRequests().empty());
}

TEST_F(Social, TheFansOfARaceGoToTheLeaderboardAndWonAchievementsAreReported) {
    social->SignIn(true);
    social->ReportScore(45);
    EXPECT_EQ(platform->scores, (std::vector<std::pair<std::string, int64_t>>{{social->GooglePlayLeaderBoard, 45}}));
    social->UnlockAchievement(3);
    social->UnlockAchievement(42); // no such row: nothing to report
    EXPECT_EQ(platform->completed, std::vector<std::string>{"CgkIstreetrace_get_fans"});
}

TEST_F(Social, AfterSignInAchievementsWonOnTheServerButIncompleteOnThePlatformAreReportedAgain) {
    // Row 0 is complete on the platform and is skipped. Row 3 is there at 20 % and row 4 is not in
    // its list at all; both count as incomplete and are reported, in the order they were won.
    StorePlayer({0, 3, 4});
    platform->achievements = {
        {"CgkIstreetrace_first_win", true, 100},
        {"CgkIstreetrace_get_fans", false, 20},
        {"not-in-the-table", true, 100},         // collected as -1, which matches no won achievement
        {"CgkIstreetrace_top_speed", true, 100}, // complete there, not won here: left alone
    };
    social->SignIn(true);
    EXPECT_EQ(platform->completed, (std::vector<std::string>{"CgkIstreetrace_get_fans", "CgkIstreetrace_drift"}));

    // No list from the platform: nothing is re-reported.
    platform->completed.clear();
    platform->listMissing = true;
    // The same achievements are still won, so only the missing list can keep the reports away.
    social->SignInResult(true);
    EXPECT_TRUE(platform->completed.empty());
}

TEST_F(Social, AFailingPlatformIsLoggedAndAnsweredNeutrally) {
    social->SignIn(true);
    // Takes the bind request of the good sign-in off the server's queue, so that the empty check
    // further down sees only what happens after the break.
    BindRequests();
    platform->broken = true;
    engine::LogCapture log;
    EXPECT_FALSE(social->HaveSignedIn());
    EXPECT_EQ(social->GetUserName(), "error");
    social->ReportScore(10);
    social->UnlockAchievement(0);
    social->ShowLeaderboardUI();
    social->ShowAchievementsUI();
    // Even a successful result sends no bind request here, because asking the platform for the
    // account throws first.
    social->SignInResult(true);
    EXPECT_TRUE(platform->scores.empty());
    EXPECT_TRUE(platform->completed.empty());
    EXPECT_TRUE(BindRequests().empty());
    // One error for each of the seven calls made since the break, from HaveSignedIn to
    // SignInResult; none of them lets the exception out.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SocialManager HaveSignedIn: games service disconnected"));

    // A new manager signing in on a broken service: logged, no platform object kept working.
    SocialManager* fresh = net->gameObject().AddComponent<SocialManager>();
    fresh->SignIn(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SocialManager SignIn: games service disconnected"));
}

TEST_F(Social, OnTheDesktopThePlayerNamedInTheSettingsSignsInAndIsBound) {
    // Replaces the fake before the first SignIn, so the manager meets only the local platform;
    // TearDown uninstalls whichever one is current.
    engine::SocialPlatform::Install(std::make_shared<engine::LocalSocialPlatform>());
    social->SignIn(true);
    EXPECT_EQ(social->racingSocialBase, nullptr) << "no name set: no games service";

    engine::StoredSettings::SetString(engine::LocalSocialPlatform::PlayerNameKey, "Mira");
    social->SignIn(true);
    EXPECT_TRUE(social->HaveSignedIn());
    // The local platform builds its account id from the player's name, so "Mira" is bound as
    // "local:Mira".
    EXPECT_EQ(BindRequests(), (std::vector<std::pair<int, std::string>>{{1, "local:Mira"}}));
    social->ReportScore(12);
    // The cast holds because this test installed a LocalSocialPlatform itself.
    auto& local = static_cast<engine::LocalSocialPlatform&>(engine::SocialPlatform::Current());
    EXPECT_EQ(local.BestScore(social->GooglePlayLeaderBoard), 12);
}

} // namespace
