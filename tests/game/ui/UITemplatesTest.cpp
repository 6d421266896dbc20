/*
 * Builds the whole UI root from its template and compares it with a table of the names and
 * component types that the screens look up. A renamed or missing child is thus found here and not
 * when a player opens the screen. kContracts holds the table, Check follows one lookup through the
 * tree and returns what is missing as text, and the test runs Check on the entries of each screen.
 */
#include "GameUITest.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"

#include <sstream>

using namespace DevAroridi;
using engine::GameObject;

namespace {

// What each screen looks up under its own object: "a/b" finds b under a the way the screens
// do (UIManager::FindUIByName), ":Type" names a component the object must carry, and "." is the
// screen's object itself.
struct Contract {
    const char* screen;
    std::vector<std::string> lookups;
};

// The table is written by hand, so a new lookup in a screen is covered only once it is added here.
// Paths start at the entry's own screen; the UIRoot entry lists the screens themselves.
const std::vector<Contract> kContracts = {
    {"UIRoot",
     {"BG:RawImage", "LoadingAnimation", "GameUI", "StartGameUI", "LoadingUI", "GameResultUI", "LoginUI", "DialogUI",
      "MessageTextManager", "MessageUIManager", "CommonDialogUI", "ActionConfirmUI", "StoreUI", "PlayGuideUI",
      "MedalRankingUI", "AchievementUI", "AdVideoDailyRewardUI", "StartGameUI/RacingLogUI",
      "LoginUI/LoginButton:Button"}},
    {"CommonDialogUI",
     {"titleText:Text", "OK:Button", "OK/Text:Text", "Cancel:Button", "Cancel/Text:Text", "MiddleButton:Button",
      "MiddleButton/Text:Text", "coinRewardText:Text"}},
    {"DialogUI",
     {"NetRetryDialog", "NetRetryDialog/Retry:Button", "NetRetryDialog/Quit:Button", "HaveNewVersionDialog",
      "HaveNewVersionDialog/versionText:Text", "HaveNewVersionDialog/UpdateGame:Button",
      "HaveNewVersionDialog/Quit:Button", "InputYourName", "InputYourName/OK:Button",
      "InputYourName/InputField:InputField"}},
    {"ActionConfirmUI",
     {"TitleText:Text", "CostText:Text", "OK:Button", "OK/Text:Text", "Cancel:Button", "Cancel/Text:Text",
      "WatchAdVideoButton:Button", "WatchAdVideoButton/VideoLeft:Text"}},
    {"MessageTextManager", {"TextTemplate:Text"}},
    {"MessageUIManager",
     {".:CanvasGroup", "AchievementIcon", "CoinIcon", "FuelIcon", "BuyIcon", "UpgradeIcon", "TuneIcon",
      "informationIcon", "MessageText:Text"}},
    {"LoadingUI",
     {"LoadingSlider:Slider", "PlayerInfo1/name:Text", "PlayerInfo1/carType:Text", "PlayerInfo1/power:Text",
      "PlayerInfo2/name:Text", "PlayerInfo2/carType:Text", "PlayerInfo2/power:Text"}},
    {"LoadingAnimation", {"CircleTemplate:Image", "LeftBottomPos", "CenterPos", "BG", "communicating"}},
};

// Empty when the lookup succeeds, else what is missing.
std::string Check(const GameObject* screen, const std::string& lookup) {
    std::string path = lookup, type;
    // "OK/Text:Text" splits into the path "OK/Text" and the type "Text". Without a colon the type
    // stays empty and only the object's presence is checked.
    if (size_t colon = lookup.find(':'); colon != std::string::npos) {
        path = lookup.substr(0, colon);
        type = lookup.substr(colon + 1);
    }
    const GameObject* at = screen;
    // For "." the walk is skipped and the component is looked for on the screen itself, as in
    // ".:CanvasGroup".
    if (path != ".") {
        std::stringstream parts(path);
        for (std::string part; std::getline(parts, part, '/');) {
            // Each part is searched for in the whole subtree of the one before, so a path may
            // leave out levels in between. Going through "OK" first is what tells its "Text" from
            // the one under "Cancel".
            at = UIManager::FindUIByName(part, at);
            if (!at) return "no \"" + part + "\" on the way to " + path;
        }
    }
    if (!type.empty() && !at->GetComponent(type)) return path + " has no " + type;
    return {};
}

TEST_F(GameUITest, EveryUITemplateHasTheNamedChildrenItsScreenLooksUp) {
    // The capture starts before the template is loaded, so messages from loading and from building
    // both count.
    engine::LogCapture log;
    const GameObject* asset = engine::Resources::LoadTemplate("UI/UIRoot");
    ASSERT_NE(asset, nullptr);
    GameObject* root = engine::Instantiate(asset);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the templates build cleanly";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_TRUE(root->CompareTag("UIRootTag"));
    EXPECT_TRUE(root->activeSelf()) << "the root is found by its tag among active objects";
    auto* scaler = root->GetComponentInChildren<engine::CanvasScaler>(true);
    ASSERT_NE(scaler, nullptr);
    EXPECT_GT(scaler->referenceResolution().x, 0);
    EXPECT_GT(scaler->referenceResolution().y, 0);

    // The root's entry uses the instance directly and doesn't depend on the name the instance
    // carries. A screen that is missing altogether ends the test, since its lookups would have no
    // object to start from.
    for (const Contract& contract : kContracts) {
        const GameObject* screen =
            std::string(contract.screen) == "UIRoot" ? root : UIManager::FindUIByName(contract.screen, root);
        ASSERT_NE(screen, nullptr) << contract.screen;
        // Comparing with an empty string makes a failure print the missing part, and EXPECT goes
        // on after it, so one run lists all the gaps of the screens it reaches.
        for (const std::string& lookup : contract.lookups)
            EXPECT_EQ(Check(screen, lookup), "") << contract.screen << ": " << lookup;
    }
    // The rating reward panel is the parent of its text, not the dialog's own panel.
    const GameObject* reward =
        UIManager::FindUIByName("coinRewardText", UIManager::FindUIByName("CommonDialogUI", root));
    EXPECT_EQ(reward->transform().parent()->gameObject().name(), "RewardPanel");
    // The background looked up on the root is its own child, not the spinner's.
    EXPECT_EQ(UIManager::FindUIByName("BG", root)->transform().parent(), &root->transform());
}

} // namespace
