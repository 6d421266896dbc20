// The screens of every layer on the UI root, as the whole game attaches them.
#include "tests/game/ui/GameUITest.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/SceneManager.h"
#include "game/boot/GameTypes.h"
#include "game/menus/StartGameUI.h"
#include "game/net/LoginUI.h"
#include "game/race/GameResultUI.h"
#include "game/race/GameUI.h"
#include "game/ui/LoadingUI.h"

using namespace DevAroridi;
using engine::GameObject;

namespace {

// Adds the game's type registration to the base fixture, so the objects made from the UI templates
// can carry the screen components these tests look for.
class GameScreensTest : public GameUITest {
protected:
    void SetUp() override {
        GameUITest::SetUp();
        RegisterGameTypes();
    }
    // The check on Instance lets this be called when no login screen was ever made.
    void StopLoginScreen() override {
        if (LoginUI::Instance) engine::DestroyImmediate(LoginUI::Instance);
    }
};

// Lists the screens whose own active flag is set, in AllUIs order, and skips null slots. Comparing
// the result with a one-name list therefore proves both that this screen is shown and that no
// other is.
std::vector<std::string> ActiveScreens(const UIManager& ui) {
    std::vector<std::string> names;
    for (const auto& screen : ui.AllUIs)
        if (screen && screen->activeSelf()) names.push_back(screen->name());
    return names;
}

TEST_F(GameScreensTest, SetUpShowsTheLoginScreenAloneAndShowUIKeepsOneScreenActive) {
    UIManager& ui = SetUpUI();
    GameObject* root = UIManager::GetUIRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->scene(), engine::World::Get().persistentScene());
    EXPECT_EQ(ui.ReferenceResolution(), engine::Vector2(1280, 720));

    // A screen's place in AllUIs is its UIType number: ShowUI(0) shows StartGameUI and ShowUI(4)
    // shows LoginUI. The loop further down relies on this order.
    std::vector<std::string> order;
    for (const auto& screen : ui.AllUIs) order.push_back(screen->name());
    EXPECT_EQ(order, (std::vector<std::string>{"StartGameUI", "GameUI", "LoadingUI", "GameResultUI", "LoginUI"}));
    EXPECT_EQ(ActiveScreens(ui), std::vector<std::string>{"LoginUI"});
    // Every screen's creation code ran in FirstInit, although only the login screen is shown.
    EXPECT_NE(StartGameUI::Instance, nullptr);
    EXPECT_NE(GameUI::Instance, nullptr);
    EXPECT_NE(GameResultUI::Instance, nullptr);
    EXPECT_NE(LoadingUI::Instance, nullptr);
    EXPECT_FALSE(UI("MessageTextManager")->activeSelf());

    for (int k = 0; k < 5; ++k) {
        ui.ShowUI(static_cast<UIType>(k));
        EXPECT_EQ(ActiveScreens(ui), std::vector<std::string>{order[static_cast<size_t>(k)]}) << k;
    }
    // A number with no slot hides the whole set; the screen shown before does not stay up.
    for (int outside : {5, -1}) {
        ui.ShowUI(static_cast<UIType>(outside));
        EXPECT_TRUE(ActiveScreens(ui).empty()) << outside;
    }
    // The calls above left nothing active, so GameUI can only have been shown by this call.
    ui.OnCompleteLoadLevel();
    EXPECT_EQ(ActiveScreens(ui), std::vector<std::string>{"GameUI"});
}

TEST_F(GameScreensTest, TheLoaderSceneBringsTheRootAndTheLevelManagerWaitsForTheLoadingScreen) {
    // Capturing starts before the scene loads, so errors logged while the root is being made are
    // seen by the last two checks.
    engine::LogCapture log;
    engine::SceneManager::LoadSceneNow(0);
    Frames(2);
    ASSERT_NE(UIManager::Instance, nullptr);
    ASSERT_NE(UIManager::GetUIRoot(), nullptr);
    EXPECT_TRUE(UIManager::GetUIRoot()->CompareTag("UIRootTag"));
    EXPECT_EQ(ActiveScreens(*UIManager::Instance), std::vector<std::string>{"LoginUI"});
    ASSERT_NE(LoadingUI::Instance, nullptr);
    EXPECT_EQ(LoadingUI::Instance->loadingEndEvent.Count(), 1u);
    EXPECT_NE(LoginUI::Instance, nullptr);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "UI template"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "UIRootTag"));
}

} // namespace
