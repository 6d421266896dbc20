/*
 * Checks how a shown advert ends and what its callback receives: when the countdown runs out, when
 * Skip is clicked, at once when the setting forbids adverts, and when the network is destroyed
 * first. Show starts the advert, Frames moves the countdown on, and the overlay is looked up again
 * each time because it disappears at the end. The outcome is read from StoredSettings under a key
 * for each network.
 */
#include "engine/platform/LocalAdNetwork.h"

#include "engine/core/GameObject.h"
#include "engine/platform/AdCountdownOverlay.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestFixture.h"

#include <optional>

using engine::AdCountdownOverlay;
using engine::AdShowResult;
using engine::LocalAdNetwork;
using engine::StoredSettings;

// The desktop advert stand-in over a UI with an event system, so the overlay's Skip button
// can be clicked.
class LocalAdNetworkTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        StoredSettings::Close();
    }
    void TearDown() override {
        StoredSettings::Close();
        UITest::TearDown();
    }

    static AdCountdownOverlay* Overlay() { return engine::GameObject::FindObjectOfType<AdCountdownOverlay>(); }
    // Gives an empty string when the caption object is not found, so a missing overlay fails the
    // comparison instead of dereferencing null.
    static std::string Caption() {
        engine::GameObject* caption = engine::GameObject::Find("AdCountdownOverlay/Panel/Caption");
        return caption ? caption->GetComponent<engine::Text>()->text() : "";
    }

    LocalAdNetwork network{"Corvel"};
    std::optional<AdShowResult> result;
    // Counts the callbacks, because result alone cannot tell one report from two equal ones.
    int results = 0;
    void Show() {
        network.Show("rewardedVideo", [this](AdShowResult r) {
            result = r;
            ++results;
        });
    }
};

TEST_F(LocalAdNetworkTest, TheSettingPicksHowTheCountdownEnds) {
    struct Case {
        const char* setting;
        std::optional<AdShowResult> expected;
    };
    const Case cases[] = {
        {nullptr, AdShowResult::Finished}, {"finished", AdShowResult::Finished}, {"skipped", AdShowResult::Skipped},
        {"failed", AdShowResult::Failed},  {"rubbish", AdShowResult::Finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(absent)");
        // Clears the previous row's outcome, and makes sure the row with a null setting really
        // runs without a key.
        StoredSettings::DeleteAll();
        if (c.setting) StoredSettings::SetString(LocalAdNetwork::OutcomeKey("Corvel"), c.setting);
        result.reset();
        results = 0;
        ASSERT_TRUE(network.IsReady("rewardedVideo"));
        Show();
        Frames(1);
        ASSERT_NE(Overlay(), nullptr);
        EXPECT_EQ(Caption(), "Advert (Corvel)  3");
        EXPECT_FALSE(network.IsReady("rewardedVideo")) << "one video at a time";
        // With the frame above, 91 frames leave about 1.48 s of the 3, which the caption rounds up
        // to 2.
        Frames(90); // 1.5 s
        EXPECT_EQ(Caption(), "Advert (Corvel)  2");
        EXPECT_EQ(results, 0);
        // That makes 186 frames, or 3.1 s, just past the end of the countdown.
        Frames(95);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(results, 1);
        EXPECT_EQ(Overlay(), nullptr);
        EXPECT_TRUE(network.IsReady("rewardedVideo"));
    }
}

TEST_F(LocalAdNetworkTest, ThePlayerCanSkipAndAPausedGameDoesNotHoldTheCountdown) {
    engine::Time::set_timeScale(0);
    Show();
    // 70 frames are about 1.17 s. Scaled time stands still at a time scale of 0, so a caption of 2
    // shows that the countdown uses unscaled time.
    Frames(70);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Caption(), "Advert (Corvel)  2");
    ASSERT_TRUE(events->Click(engine::GameObject::Find("AdCountdownOverlay/Panel/SkipButton")));
    EXPECT_EQ(result, AdShowResult::Skipped);
    // Runs 5 s, well past the full countdown, so a second report from its natural end would be
    // counted.
    Frames(300);
    EXPECT_EQ(results, 1) << "reported once";
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(LocalAdNetworkTest, NoneMeansNeverReady) {
    StoredSettings::SetString(LocalAdNetwork::OutcomeKey("Corvel"), "none");
    EXPECT_FALSE(network.IsReady("rewardedVideo"));
    Show();
    // No frame has run since Show, so the failure must be reported before Show returns.
    EXPECT_EQ(result, AdShowResult::Failed);
    EXPECT_EQ(Overlay(), nullptr);
    // Each network has its own setting.
    EXPECT_TRUE(LocalAdNetwork("ChartBoost").IsReady("Default"));
}

TEST_F(LocalAdNetworkTest, AnOverlayOutlivingItsNetworkReportsNothing) {
    {
        // The network is destroyed right after Show while its overlay lives on. The callback
        // writes to the fixture, which is still alive, so a late report would show up in the
        // count. The 200 frames below are about 3.3 s, longer than the countdown.
        LocalAdNetwork gone("ChartBoost");
        gone.Show("Default", [this](AdShowResult) { ++results; });
    }
    Frames(200);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(Overlay(), nullptr);
}
