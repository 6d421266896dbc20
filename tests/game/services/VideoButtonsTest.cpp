// The video buttons on the game's screens with the desktop's advert stand-in: the player sees
// the countdown, and what the video pays for happens once, after it ended.
#include "tests/game/ui/GameUITest.h"

#include "engine/platform/AdCountdownOverlay.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/settings/StoredSettings.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/TuneType.h"
#include "game/frame/LocalizeManager.h"
#include "game/services/AdManager.h"
#include "game/services/ServicesRegistration.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/MessageUIManager.h"

using namespace DevAroridi;

namespace {

// Plays the reward videos from the button click to the payout, using the local advert network and
// its countdown overlay. A click closes the dialog and starts the overlay. When the countdown has
// run out, the ad manager sets its finished flag and the action tied to the video runs, while a
// skip or a missing video runs nothing. Time passes only through the frames a test runs, so frame
// counts decide whether the video is still playing.
class VideoButtons : public GameUITest {
protected:
    void SetUp() override {
        GameUITest::SetUp();
        engine::StoredSettings::Close();
        RegisterServices();
        LocalizeManager::Instance().currentLanuage = LanguageType::English;
        SetUpUI();
        ads = engine::GameObject::Find("Main")->AddComponent<AdManager>();
        GameDataManager::Instance().MyPlayer = PlayerData{};
        // More than the tune's price of 200, so paying would be possible and would show as a
        // changed balance.
        GameDataManager::Instance().MyPlayer->Gold = 1000;
        GameDataManager::Instance().PlayerBackground = ServerPlayerBackground{};
    }
    void TearDown() override {
        engine::StoredSettings::Close();
        GameUITest::TearDown();
    }

    static engine::AdCountdownOverlay* Overlay() {
        return engine::GameObject::FindObjectOfType<engine::AdCountdownOverlay>();
    }
    static void Outcome(const char* network, const char* outcome) {
        // The outcome is stored per network, so a test must set it for each network that could
        // supply a video.
        engine::StoredSettings::SetString(engine::LocalAdNetwork::OutcomeKey(network), outcome);
    }
    // The tuning confirmation as the tuning screen opens it: the video runs the same tune.
    ActionConfirmUI& ConfirmTune() {
        ActionConfirmUI* confirm = ActionConfirmUI::GetInstance();
        confirm->Show(
            ActionType::Tuning, TuneType::Hood, 200, [this] { ++tunes; }, false, nullptr);
        // The paid and the video route raise the same counter, so a video that ran both would give
        // 2 instead of 1.
        confirm->WatchVidoDoneAct = [this] { ++tunes; };
        return *confirm;
    }

    AdManager* ads = nullptr;
    int tunes = 0;
};

TEST_F(VideoButtons, TheTuningVideoPlaysTheCountdownThenTunesOnceForFree) {
    ActionConfirmUI& confirm = ConfirmTune();
    ASSERT_TRUE(confirm.watchVideoButtonGo->activeSelf());
    ASSERT_TRUE(Click(UI("WatchAdVideoButton", &confirm.gameObject())));
    EXPECT_FALSE(confirm.gameObject().activeSelf()) << "the dialog closes";
    Frames(1);
    ASSERT_NE(Overlay(), nullptr) << "the video plays";
    EXPECT_EQ(tunes, 0);
    Frames(190); // a little over the video's three seconds
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(tunes, 1);
    EXPECT_TRUE(ads->HaveFinishedVideoForFree);
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->Gold, 1000u) << "nothing was paid";
    // Runs on well past the end to show that the reward is not given a second time.
    Frames(300);
    EXPECT_EQ(tunes, 1);
}

TEST_F(VideoButtons, TheVideoPaysForTheTuneItWasWatchedFor) {
    ActionConfirmUI& confirm = ConfirmTune();
    ASSERT_TRUE(Click(UI("WatchAdVideoButton", &confirm.gameObject())));
    // While the video plays the confirmation opens for something else.
    int others = 0;
    // Show and the assignment after it replace both callbacks while the first video is still
    // running. The reward must therefore come from the action taken at the click; reading the
    // dialog's current one at the end would raise others instead of tunes.
    confirm.Show(
        ActionType::Tuning, TuneType::Spoiler, 300, [&] { ++others; }, false, nullptr);
    confirm.WatchVidoDoneAct = [&] { ++others; };
    Frames(200);
    EXPECT_EQ(tunes, 1);
    EXPECT_EQ(others, 0);
}

TEST_F(VideoButtons, ASkippedOrUnavailableVideoTunesNothing) {
    ActionConfirmUI& confirm = ConfirmTune();
    ASSERT_TRUE(Click(UI("WatchAdVideoButton", &confirm.gameObject())));
    // 30 frames lie well inside the three-second countdown, so the overlay still exists and its
    // skip button can be clicked.
    Frames(30);
    ASSERT_TRUE(Click(UI("SkipButton", &Overlay()->gameObject())));
    // Long enough for an unskipped video to have ended, so a late reward would show in tunes.
    Frames(300);
    EXPECT_EQ(tunes, 0);
    EXPECT_FALSE(ads->HaveFinishedVideoForFree);

    // No network has a video: the line says so and nothing is tuned.
    Outcome("Corvel", "none");
    Outcome("ChartBoost", "none");
    // Reopens the same dialog, which the click above closed, so the earlier reference still
    // serves.
    ConfirmTune();
    ASSERT_TRUE(Click(UI("WatchAdVideoButton", &confirm.gameObject())));
    Frames(1);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(LastMessageLine(), LocalizeManager::Instance().TranslateByIndex("noVideo"));
    EXPECT_EQ(tunes, 0);
}

TEST_F(VideoButtons, TheDoubleExperienceVideoAnnouncesTheNextRace) {
    // The call is static, yet its result arrives in the flag of the AdManager component the
    // fixture added.
    AdManager::ShowRewardVideoForDoubleExp();
    Frames(200);
    EXPECT_TRUE(ads->HaveFinishedVideoForDoubleExp);
    Frames(10);
    ASSERT_NE(MessageUIManager::Instance, nullptr);
    ASSERT_TRUE(MessageUIManager::Instance->messageText);
    EXPECT_EQ(MessageUIManager::Instance->messageText->text(),
              LocalizeManager::Instance().Translate("doubleExpNextGame"));
}

} // namespace
