/*
 * Checks the banner, which shows queued notices one at a time, and the message lines, which stack
 * up and fade. The timed tests call BeginClock and then RunUntil with growing times, so their
 * checks read as a timeline; frames are stepped by hand and no real waiting is involved. The other
 * tests cover what happens when the UI root is switched off in the middle of a notice and when too
 * many lines pile up.
 */
#include "GameUITest.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/MessageUIManager.h"

using namespace DevAroridi;
using engine::GameObject;

namespace {

// Frames of exactly 1/16 s, so the timings add up without rounding.
constexpr double kStep = 1.0 / 16;

class Notifications : public GameUITest {
protected:
    void SetUp() override {
        GameUITest::SetUp();
        SetUpUI();
    }
    // Steps until `seconds` of game time have passed since the test began.
    void RunUntil(double seconds) {
        while (engine::Time::time() + 1e-9 < start_ + seconds) Frames(1, kStep);
    }
    // Sets the zero point for RunUntil, which takes times counted from here and not waiting times:
    // RunUntil(3.5) after RunUntil(1.0) adds 2.5 s.
    void BeginClock() { start_ = engine::Time::time(); }

    double start_ = 0;
};

TEST_F(Notifications, BannerShowsQueuedNoticesOneAfterAnotherWithTheirTimings) {
    MessageUIManager* banner = MessageUIManager::GetInstance();
    GameObject* self = &banner->gameObject();
    // Collects the names of all active icons, so a result with one name also proves that the
    // others are off.
    auto shownIcons = [&] {
        std::vector<std::string> names;
        for (const auto& icon : banner->AllIcons)
            if (icon->activeSelf()) names.push_back(icon->name());
        return names;
    };
    BeginClock();
    banner->Show(MessageIconType::CoinIcon, "coins");
    banner->Show(MessageIconType::InformationIcon, "info");
    // The first notice starts inside Show, before a frame has run; the second one only joins the
    // queue.
    EXPECT_TRUE(self->activeSelf());
    EXPECT_TRUE(banner->isShowingAll);
    // Pop in from a fifth of its size and alpha.
    EXPECT_FLOAT_EQ(self->transform().localScale().x, 0.2f);
    EXPECT_FLOAT_EQ(banner->canvasGroup->alpha(), 0.2f);

    RunUntil(0.5);
    EXPECT_EQ(banner->messageText->text(), "coins");
    EXPECT_EQ(shownIcons(), std::vector<std::string>{"CoinIcon"});
    EXPECT_FLOAT_EQ(self->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(banner->canvasGroup->alpha(), 1.0f);

    // RunUntil stops on the first frame at or past the mark: 3.4 s takes 55 steps of 1/16 s and
    // ends at 3.4375 s.
    RunUntil(3.4); // 0.25 s popping in, then 3 s shown: the fade-out has begun
    EXPECT_EQ(banner->messageText->text(), "coins");
    EXPECT_LT(banner->canvasGroup->alpha(), 1.0f);
    RunUntil(3.6);
    EXPECT_EQ(banner->messageText->text(), "coins") << "the second notice waits for the first";

    RunUntil(4.0);
    EXPECT_EQ(banner->messageText->text(), "info");
    EXPECT_EQ(shownIcons(), std::vector<std::string>{"informationIcon"});
    // A notice stays in the queue while it is on screen and leaves it when it is done, so the size
    // is 1 here and not 0.
    ASSERT_EQ(banner->MessageToShow.size(), 1u);

    RunUntil(7.3);
    EXPECT_TRUE(self->activeSelf());
    RunUntil(7.8);
    EXPECT_FALSE(self->activeSelf()) << "the banner hides after the last notice";
    EXPECT_FALSE(banner->isShowingAll);
    EXPECT_TRUE(banner->MessageToShow.empty());

    // Idle again: the next notice starts a new round.
    banner->Show(MessageIconType::FuelIcon, "fuel");
    EXPECT_TRUE(self->activeSelf());
    EXPECT_EQ(banner->messageText->text(), "fuel");
}

TEST_F(Notifications, BannerInterruptedByDeactivationShowsItsQueueOnTheNextNotice) {
    MessageUIManager* banner = MessageUIManager::GetInstance();
    banner->Show(MessageIconType::CoinIcon, "coins");
    // Ten frames are 0.625 s: the first notice has popped in and is still showing when the root
    // goes off.
    Frames(10, kStep);
    // A language switch re-activates the whole root, which stops every routine under it.
    UIManager::GetUIRoot()->SetActive(false);
    UIManager::GetUIRoot()->SetActive(true);
    // The interrupted notice never left the queue, so the new round begins with "coins" again and
    // "fuel" follows it.
    banner->Show(MessageIconType::FuelIcon, "fuel");
    EXPECT_TRUE(banner->isShowingAll);
    EXPECT_EQ(banner->messageText->text(), "coins");
    // 200 frames are 12.5 s, enough for two notices of less than 4 s each.
    Frames(200, kStep);
    EXPECT_TRUE(banner->MessageToShow.empty());
    EXPECT_FALSE(banner->gameObject().activeSelf());
}

TEST_F(Notifications, MessageLinesPushOlderOnesUpAndFadeAway) {
    MessageTextManager* lines = MessageTextManager::Instance;
    ASSERT_NE(lines, nullptr);
    const float home = lines->textTemplate->transform().localPosition().y;
    BeginClock();
    lines->ShowMessage("one");
    lines->ShowWarnMessage("two");
    lines->ShowErrorMessage("three");
    EXPECT_TRUE(lines->gameObject().activeSelf());
    ASSERT_EQ(lines->allShowedMsg.size(), 3u);
    // The newest line rests at the template's height and each new one raises the older targets by
    // 60. MoveUpDest is set at once, while the line itself travels there over the next frames.
    EXPECT_FLOAT_EQ(lines->allShowedMsg[0].second->MoveUpDest, home + 120);
    EXPECT_FLOAT_EQ(lines->allShowedMsg[1].second->MoveUpDest, home + 60);
    EXPECT_FLOAT_EQ(lines->allShowedMsg[2].second->MoveUpDest, home);
    auto text = [&](size_t i) { return lines->allShowedMsg[i].first->GetComponent<engine::Text>(); };
    EXPECT_EQ(text(0)->color(), engine::Color::white);
    EXPECT_EQ(text(1)->color(), engine::Color::yellow);
    EXPECT_EQ(text(2)->color(), engine::Color::red);

    RunUntil(1.0);
    EXPECT_GE(lines->allShowedMsg[0].first->transform().localPosition().y, home + 120);
    EXPECT_GE(lines->allShowedMsg[2].first->transform().localScale().x, 1.0f); // the last step may pass 1
    RunUntil(3.5);
    // Fading comes before removal: at 3.5 s all three lines are still listed though the first is
    // already partly transparent, and by 4.0 s they are gone.
    EXPECT_EQ(lines->allShowedMsg.size(), 3u);
    EXPECT_LT(text(0)->color().a, 1.0f);
    RunUntil(4.0);
    EXPECT_TRUE(lines->allShowedMsg.empty());
}

TEST_F(Notifications, MoreThanTwentyLinesAreClearedBeforeTheNextOne) {
    MessageTextManager* lines = MessageTextManager::Instance;
    for (int i = 0; i < 20; ++i) lines->ShowMessage("line " + std::to_string(i));
    // The limit is tested before adding: this call finds 20 lines and makes 21, and the next one
    // finds 21, clears them and stands alone.
    lines->ShowMessage("twenty-first");
    EXPECT_EQ(lines->allShowedMsg.size(), 21u);
    // The Ref turns false once its object is destroyed, so it can still be asked after the line
    // has left the list. One frame is run first to let the destruction take effect.
    engine::Ref<GameObject> first = lines->allShowedMsg.front().first;
    lines->ShowMessage("alone");
    ASSERT_EQ(lines->allShowedMsg.size(), 1u);
    EXPECT_EQ(lines->allShowedMsg[0].first->GetComponent<engine::Text>()->text(), "alone");
    Frames(1);
    EXPECT_FALSE(first);
}

} // namespace
