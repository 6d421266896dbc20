/*
 * Drives the loading screen and the spinner frame by frame, with a known player car stored in
 * GameDataManager. The bar tests bring the screen up through ShowLoadingScreen, hand it a load
 * operation and then step frames, which is what moves the bar. One of them loads a real scene to
 * see when activation is released; another sets the progress by hand. The spinner tests need no
 * loading screen and work on LoadingAnimationUI::Instance directly.
 */
#include "GameUITest.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/resources/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/ui/LoadingAnimationUI.h"
#include "game/ui/LoadingUI.h"

#include <cmath>

using namespace DevAroridi;
using engine::GameObject;

namespace {

class Loading : public GameUITest {
protected:
    // The base SetUp resets GameDataManager, so the player data is written after it.
    void SetUp() override {
        GameUITest::SetUp();
        manager_ = &SetUpUI();
        PlayerData player;
        PlayerCarData car;
        car.playerCarBaseData.carIndex = 0;
        car.playerCarBaseData.PowerDistLevel = 2;
        car.playerCarBaseData.playerName = "Blue";
        player.OwnCars.push_back(car);
        GameDataManager::Instance().MyPlayer = player;
        // The rival's name is left unset, which makes the versus screen fall back to the
        // translated "initCarName".
        GameDataManager::Instance().CurrentGhostPlayerCarData = CarBaseData{};
    }
    // Init empties the bar and puts curLoadingTime back to 0, so the same screen can serve several
    // loads in a row, as the loop over frame times needs.
    LoadingUI& ShowLoadingScreen() {
        manager_->ShowUI(UIType::LoadingUI);
        LoadingUI::Instance->Init();
        return *LoadingUI::Instance;
    }
    UIManager* manager_ = nullptr;
};

TEST_F(Loading, VersusScreenNamesBothCarsWithTheirPower) {
    ShowLoadingScreen();
    const LocalizeManager& loc = LocalizeManager::Instance();
    ConfigFileManager& configs = ConfigFileManager::Instance();
    const auto& powers = configs.GetCarPowerAndHandleConfig();
    ASSERT_GE(powers.DeltaPowers.size(), 2u);
    // Power adds up by level: the car's level 2 means the base plus the first two deltas, so the
    // config must have at least two of them.
    const int hp = powers.CarBasePower + powers.DeltaPowers[0] + powers.DeltaPowers[1];
    // Looks the label up inside its block, because both blocks use the same child names and a
    // search from the root would give the same label for both.
    auto text = [](const char* block, const char* name) {
        return UI(name, UI(block))->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(text("PlayerInfo1", "name"), "Blue");
    EXPECT_EQ(text("PlayerInfo1", "carType"), loc.Translate(configs.GetCarListConfig()[0].carName));
    EXPECT_EQ(text("PlayerInfo1", "power"), loc.Translate("power") + " " + std::to_string(hp));
    EXPECT_EQ(text("PlayerInfo2", "name"), loc.Translate("initCarName")) << "a rival without a name";
}

// The bar steps 0.01 per frame whatever the frame time, and the scene may activate only once
// the bar is full and more than 4 s have passed since Init: the slower of the two decides.
TEST_F(Loading, BarHoldsTheSceneUntilFullAndFourSecondsPassed) {
    struct Case {
        double frame;
        int minFrames;
    };
    // At 1/60 s the clock decides: 4 s are 240 frames, and the time must be more than that, hence
    // 241. At 0.5 s the clock is past 4 s after 9 frames, so the bar decides with its 100 steps of
    // 0.01.
    for (Case c : {Case{1.0 / 60, 241}, Case{0.5, 100}}) {
        SCOPED_TRACE(c.frame);
        LoadingUI& loading = ShowLoadingScreen();
        int ended = 0;
        // The listener captures the local counter by reference, so it is removed by this id before
        // the round ends and the counter goes out of scope.
        const uint64_t id = loading.AddLoadingEndEvent(nullptr, [&] { ++ended; });
        auto op = engine::SceneManager::LoadSceneAsync(1);
        loading.SetAsyncOperation(op);
        EXPECT_FALSE(op->allowSceneActivation);

        int frames = 0;
        // The limit of 1000 frames keeps the test from hanging if activation never comes; the
        // upper bound below then fails instead.
        while (!op->allowSceneActivation && frames < 1000) {
            Frames(1, c.frame);
            ++frames;
            if (!op->allowSceneActivation) {
                EXPECT_FALSE(op->isDone());
            }
        }
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.minFrames + 3); // the load reports its first progress a frame or two late
        EXPECT_GT(loading.curLoadingTime, loading.minLoadingTime);
        EXPECT_GT(loading.loadingSlider->value(), 0.9999f);
        // Releasing the scene and reporting the end are separate steps: the listener has not run
        // yet in the frame that allows activation, but does so within the next five.
        EXPECT_EQ(ended, 0);

        Frames(5, c.frame);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(loading.asyncOpLoading, nullptr);
        EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Garage");
        Frames(5, c.frame);
        EXPECT_EQ(ended, 1) << "the event fires once per load";
        loading.RemoveLoadingEndEvent(id);
        ASSERT_NE(UIManager::GetUIRoot(), nullptr) << "the UI root survives the scene load";
    }
}

TEST_F(Loading, BarFollowsReportedProgressAndRunsToTheEndOnceTheLoadIsHeld) {
    LoadingUI& loading = ShowLoadingScreen();
    // No scene stands behind this operation, so its progress changes only when the test sets it.
    auto op = std::make_shared<engine::AsyncOperation>();
    loading.SetAsyncOperation(op);
    op->SetProgress(0.5f);
    // At 0.01 per frame, 80 frames could reach 0.8, so a value near 0.5 shows that the bar stops
    // at the reported progress. The tolerance is just over one step.
    Frames(80);
    EXPECT_NEAR(loading.loadingSlider->value(), 0.5f, 0.011f);
    // The bar needs 50 steps from 0.5 to 1, so 60 frames are enough. It must fill up although the
    // reported progress stays below 0.9.
    op->SetProgress(0.8999f);
    Frames(60);
    EXPECT_FLOAT_EQ(loading.loadingSlider->value(), 1.0f);

    // A second Init does not look the bar up again but empties it.
    engine::Slider* bar = loading.loadingSlider.Get();
    loading.Init();
    EXPECT_EQ(loading.loadingSlider.Get(), bar);
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    EXPECT_FLOAT_EQ(loading.curLoadingTime, 0.0f);
}

TEST_F(Loading, SpinnerShowsInTheCentreOrTheCornerAndHides) {
    LoadingAnimationUI* spinner = LoadingAnimationUI::Instance;
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->gameObject().activeSelf());
    ASSERT_EQ(spinner->circles.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        // Ten dots stand 36 degrees apart on a circle of radius 35: dot 0 at (35, 0), dot 5
        // opposite it at (-35, 0).
        const float a = static_cast<float>(i) * 36.0f * engine::Mathf::Deg2Rad;
        const engine::Vector3 p = spinner->circles[i]->transform().localPosition();
        EXPECT_NEAR(p.x, 35 * std::cos(a), 1e-4f);
        EXPECT_NEAR(p.y, 35 * std::sin(a), 1e-4f);
    }

    struct Case {
        bool center;
        const char* node;
    };
    // The third case returns to the centre, to check that a spinner already moved to the corner
    // changes its parent again and gets its background back.
    for (Case c : {Case{true, "CenterPos"}, Case{false, "LeftBottomPos"}, Case{true, "CenterPos"}}) {
        spinner->ShowLoadingAnim(true, c.center);
        EXPECT_TRUE(spinner->gameObject().activeInHierarchy());
        EXPECT_EQ(spinner->animParent->transform().parent()->gameObject().name(), c.node);
        EXPECT_EQ(spinner->communicating->transform().parent()->gameObject().name(), c.node);
        EXPECT_EQ(spinner->animParent->transform().localPosition(), engine::Vector3::zero);
        EXPECT_EQ(spinner->BG->activeSelf(), c.center);
    }
    spinner->ShowLoadingAnim(false, true);
    EXPECT_FALSE(spinner->gameObject().activeSelf());
    EXPECT_FALSE(spinner->isShowingLoadingAnim);
}

TEST_F(Loading, SpinnerDotsFollowTheTurningFocus) {
    LoadingAnimationUI* spinner = LoadingAnimationUI::Instance;
    spinner->ShowLoadingAnim(true, false);
    spinner->focusAngle = 0;
    Frames(1, 0.1);
    auto scale = [&](size_t i) { return spinner->circles[i]->transform().localScale().x; };
    auto alpha = [&](size_t i) { return spinner->circles[i]->color().a; };
    // The dots are laid out for focus 0 before the frame turns it on to 50. Size falls from 1.7 at
    // the focus to 1 at 70 degrees, so 36 degrees give 1 + 0.7 * (1 - 36/70) = 1.34. Alpha falls
    // from 1 to 0.5 at the far side: 1 - 0.5 * 36/180 = 0.9.
    EXPECT_FLOAT_EQ(scale(0), 1.7f);
    EXPECT_FLOAT_EQ(alpha(0), 1.0f);
    EXPECT_FLOAT_EQ(scale(1), 1.34f); // 36 degrees off
    EXPECT_FLOAT_EQ(alpha(1), 0.9f);
    EXPECT_FLOAT_EQ(scale(2), 1.0f); // 72 degrees: past the 70 degrees of growth
    EXPECT_FLOAT_EQ(scale(5), 1.0f);
    EXPECT_FLOAT_EQ(alpha(5), 0.5f);
    EXPECT_EQ(spinner->circles[0]->color().b, 1.0f);
    EXPECT_FLOAT_EQ(spinner->focusAngle, 50.0f);
    Frames(7, 0.1); // 400 degrees on: past a full turn it wraps
    EXPECT_NEAR(spinner->focusAngle, 40.0f, 1e-3f);
}

} // namespace
