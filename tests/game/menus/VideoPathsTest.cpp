// The menus' rewarded videos: a free race start when the fuel is short, and the daily coin
// videos; only a finished video sends anything.
#include "tests/game/menus/MenusTest.h"

#include "game/frame/Utility.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/ModeSelectUI.h"
#include "game/menus/StartGameUI.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"
#include "game/services/AdManager.h"
#include "game/services/AdPlatformBase.h"
#include "game/ui/UIManager.h"

#include "engine/core/Transform.h"

using namespace DevAroridi;

namespace {

// An advert network with a video ready that the viewer watches to the end, or skips.
class ScriptedNetwork : public AdPlatformBase {
public:
    explicit ScriptedNetwork(bool watchToEnd) : watchToEnd_(watchToEnd) {}
    bool IsReady() override { return true; }
    // The callback runs inside this call, so a test can look for the request right after the tap,
    // without waiting for frames. A skipped video returns without calling it.
    void ShowRewardedVideo(Action onFinished) override {
        if (watchToEnd_ && onFinished) onFinished();
    }

private:
    bool watchToEnd_;
};

} // namespace

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from MenusTest.
class VideoPathsTest : public MenusTest, public ::testing::WithParamInterface<bool> {
protected:
    void WithAdverts(bool watchToEnd) {
        auto* ads = main->AddComponent<AdManager>();
        // Replaces the manager's own networks with two scripted ones that end the same way, so the
        // result does not depend on which of them is chosen.
        ads->allAdPlatform.clear();
        ads->allAdPlatform.push_back(std::make_unique<ScriptedNetwork>(watchToEnd));
        ads->allAdPlatform.push_back(std::make_unique<ScriptedNetwork>(watchToEnd));
    }
};

TEST_P(VideoPathsTest, FreeRaceStartByVideoWhenTheFuelIsShort) {
    const bool watched = GetParam();
    MakeNet();
    // One unit of fuel is too little for a start, so preparing the battle leads to the video
    // offer.
    OpenFrontEnd(Racer(1));
    WithAdverts(watched);
    StartGameUI::Instance->ShowUI(StartGameUIType::GhostSelect);
    Frames(1);
    // Discards what opening the screens has sent, so the next request taken belongs to NextButton.
    TakeRequest();
    Tap(FrontEnd("NextButton"));
    ASSERT_EQ(TakeRequestType(), NetMessage::RequestGhostRanking);
    // The selection needs a rival before a battle can be prepared; rank -1 leaves the player
    // unplaced.
    ReplyRanking(-1, 100, {Ghost(11, 0)});
    Frames(1);
    GhostSelectUI& ui = *GhostSelectUI::Instance;
    Tap(ui.PrepareBattleButton.Get());
    Tap(ui.watchVideoButton.Get());
    auto bytes = TakeRequest();
    if (!watched) {
        EXPECT_FALSE(bytes) << "a skipped video starts nothing";
        return;
    }
    ASSERT_TRUE(bytes);
    Request r = Read(*bytes);
    ASSERT_EQ(r.type, NetMessage::RequestStartGame);
    EXPECT_TRUE(Protocol::RequestStartGame::Read(r.body).freeByVideo);
    EXPECT_EQ(Text("fuelText"), "1") << "a free start takes no fuel";
    // The flag must drop once the start request has carried it, or the next start would be free
    // too.
    EXPECT_FALSE(AdManager::Instance->HaveFinishedVideoForFree) << "the flag travels once";
}

TEST_P(VideoPathsTest, DailyCoinVideoAsksForTheRewardOnlyWhenFinished) {
    const bool watched = GetParam();
    MakeNet();
    OpenFrontEnd(Racer());
    TakeRequest();
    WithAdverts(watched);
    Tap(UI("RewardADs", &ModeSelectUI::Instance->gameObject()));
    engine::GameObject* screen = UI("AdVideoDailyRewardUI");
    engine::GameObject* templ = UI("ItemTemplate", screen);
    engine::GameObject* first = nullptr;
    for (engine::Transform* child : Utility::GetAllChild(templ->transform().parent()))
        if (&child->gameObject() != templ) {
            // The first child besides the template is the next video due, the one row whose button
            // is shown.
            first = &child->gameObject();
            break;
        }
    ASSERT_NE(first, nullptr);
    Tap(UI("Button", first));
    // A skipped video must send nothing, which TakeRequestType reports as 0.
    EXPECT_EQ(TakeRequestType(), watched ? NetMessage::RequestWatchVideoReward : 0);
}

// Bool() runs each test twice, with false for a skipped video and true for a watched one.
INSTANTIATE_TEST_SUITE_P(WatchedOrSkipped, VideoPathsTest, ::testing::Bool());
