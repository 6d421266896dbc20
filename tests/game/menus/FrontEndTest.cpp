// The front end and the main menu: what opens after login, the info bar, the fifteen buttons,
// the badges, the quiet player-data peek and the turning garage.
#include "tests/game/menus/MenusTest.h"

#include "game/frame/LocalizeManager.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageTuneUI.h"
#include "game/menus/ModeSelectUI.h"
#include "game/menus/RacingLogUI.h"
#include "game/menus/StartGameUI.h"
#include "game/protocol/NetMessage.h"
#include "game/ui/UIManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/platform/ShareSheet.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/CanvasGroup.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using namespace DevAroridi;

namespace {

// The system share sheet as the player's phone would show it: what was handed to it.
struct RecordingShareSheet : engine::ShareSheet {
    // One entry per Share call, holding copies, so the test can look at them after the call is
    // over. image stays empty when no picture was handed over.
    struct Shared {
        std::string text, subject;
        std::optional<std::string> image;
    };
    void Share(const std::string& text, const std::string& subject, const std::optional<std::string>& image) override {
        shares.push_back({text, subject, image});
    }
    std::vector<Shared> shares;
};

// Looks through the whole UI for the name. A name that is not found counts as not shown, so a
// misspelt one passes an EXPECT_FALSE. Only the active state of the object and its parents is
// looked at: a page faded to alpha 0 still counts as shown.
bool Shown(const char* name) {
    engine::GameObject* go = UIManager::FindUIByName(name, UIManager::GetUIRoot());
    return go && go->activeInHierarchy();
}

} // namespace

TEST_F(MenusTest, FrontEndOpensOnTheMainMenuWithTheInfoBar) {
    PlayerData player = Racer(42, 1234);
    player.OwnCars[0].playerCarBaseData.GhostLevel = 4;
    player.OwnCars[0].playerCarBaseData.MedalCount = 17;
    player.OwnCars[0].playerCarBaseData.playerName = "Speedy";
    OpenFrontEnd(player);

    EXPECT_TRUE(Shown("SelectGameMode"));
    EXPECT_FALSE(Shown("SelectGhost"));
    EXPECT_FALSE(Shown("GarageUI"));
    EXPECT_EQ(Text("moneyText"), "1234");
    EXPECT_EQ(Text("fuelText"), "42");
    // The stored level counts from 0 and the bar from 1, so GhostLevel 4 reads LVL5.
    EXPECT_EQ(Text("levelText"), "LVL5");
    EXPECT_EQ(Text("MedalText"), "17");
    EXPECT_EQ(Text("PlayerNameText", FrontEnd("PlayerInfoPanel")), "Speedy");
    // The main menu hides the shared Return button.
    EXPECT_FALSE(Shown("ReturnButton"));

    // A change of the record reaches the bar.
    Player().Gold = 99;
    // The record is changed in place and then handed in through UpdateMyPlayerData, the call the
    // bar is expected to follow without a page change.
    GameDataManager::Instance().UpdateMyPlayerData(Player());
    EXPECT_EQ(Text("moneyText"), "99");
}

TEST_F(MenusTest, EveryMainMenuButtonOpensItsScreen) {
    struct Case {
        const char* button;
        const char* opens;
    };
    // Each row pairs a main menu button with the object its tap must bring up. InviteFriend has a
    // test of its own, as it leads to the share sheet and not to a screen.
    const Case cases[] = {
        {"GhostItem", "SelectGhost"},          {"GarageItem", "AllCars"},
        {"UpgradeItem", "UpgradeCarUI"},       {"TunePartsItem", "TunePartsUI"},
        {"PaintItem", "CarPaintUI"},           {"DecalItem", "DecalUI"},
        {"Settings", "GameSettingsUI"},        {"StoreItem", "StoreUI"},
        {"RewardADs", "AdVideoDailyRewardUI"}, {"MedalRankingItem", "MedalRankingUI"},
        {"AchievementsItem", "AchievementUI"}, {"MessageBtn", "RacingLogUI"},
        {"RateApp", "CommonDialogUI"},
    };
    OpenFrontEnd(Racer());
    LoadGarage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Back to a clean main menu between the cases.
        for (const char* overlay : {"StoreUI", "AdVideoDailyRewardUI", "MedalRankingUI", "AchievementUI",
                                    "GameSettingsUI", "RacingLogUI", "CommonDialogUI"})
            UI(overlay)->SetActive(false);
        // The overlays were switched off directly, not by their own Return, so the page they set
        // aside has to be brought back here before the next tap.
        StartGameUI::Instance->ShowCurrentUI();
        StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
        Frames(1);
        Tap(UI(c.button, &ModeSelectUI::Instance->gameObject()));
        EXPECT_TRUE(Shown(c.opens));
    }
}

TEST_F(MenusTest, OverlaysSetTheCurrentPageAsideAndBringItBack) {
    OpenFrontEnd(Racer());
    Tap(UI("StoreItem", &ModeSelectUI::Instance->gameObject()));
    // The page is checked through its CanvasGroup: alpha 0 makes it invisible, and with
    // blocksRaycasts off no tap lands on it. Shown() would not tell, as it knows nothing of alpha.
    auto* group = UI("SelectGameMode")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts());
    Tap(UI("ReturnButton", UI("StoreUI")));
    EXPECT_FALSE(Shown("StoreUI"));
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable());
}

TEST_F(MenusTest, MedalCounterOpensTheRankingOnlyFromTheMainMenu) {
    OpenFrontEnd(Racer());
    // The same button is pressed on both pages, first where it must do nothing, so that an open
    // ranking can't come from the earlier press.
    StartGameUI::Instance->ShowUI(StartGameUIType::GhostSelect);
    Frames(1);
    Press(FrontEnd("MedalButton"));
    EXPECT_FALSE(Shown("MedalRankingUI"));
    StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
    Frames(1);
    Press(FrontEnd("MedalButton"));
    EXPECT_TRUE(Shown("MedalRankingUI"));
}

TEST_F(MenusTest, QuietPeekGoesOutAfterEachFull120Seconds) {
    MakeNet();
    OpenFrontEnd(Racer());
    TakeRequest(); // whatever opening the front end asked for
    // Exactly 120 s is not yet more than 120 s.
    StartGameUI::Instance->curPeakTime = 120.0f;
    // A frame lasts 1/60 s here, yet the first one sends nothing: the count is compared before the
    // frame's time is added. The second frame sees about 120.017 s and sends the request.
    Frames(1);
    EXPECT_EQ(TakeRequestType(), 0);
    Frames(1);
    EXPECT_EQ(TakeRequestType(), NetMessage::RequestPlayerData);
    // Then the count starts again from zero.
    Frames(60);
    EXPECT_EQ(TakeRequestType(), 0);
    // Sixty frames are about one second, so a count under 2 shows that it was reset and did not
    // run on from 120.
    EXPECT_LT(StartGameUI::Instance->curPeakTime, 2.0f);
}

TEST_F(MenusTest, GarageTurnsOnTheMainMenuAndKeepsItsAngle) {
    OpenFrontEnd(Racer());
    LoadGarage();
    StartGameUI::Instance->ShowUI(StartGameUIType::GarageUI);
    StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
    engine::Transform& root = garage->GetGarageSceneRoot()->transform();
    const float start = root.eulerAngles().y;
    EXPECT_NEAR(start, 67, 0.01);
    Frames(600); // 10 s at 1 degree per second
    EXPECT_NEAR(root.eulerAngles().y, start + 10, 0.05);

    // A swipe across the whole screen is half a turn the other way.
    engine::Gesture swipe;
    swipe.deltaPosition = engine::Vector2(static_cast<float>(engine::Screen::width()), 0);
    const float before = root.eulerAngles().y;
    engine::TouchGestures::onSwipe.Invoke(swipe);
    // The added 720 keeps the argument of fmod positive, because fmod takes the sign of its
    // dividend. A change of -180 becomes 540 and then 180; a change of +180 becomes 900 and then
    // 180 as well, so the check holds for both directions.
    EXPECT_NEAR(std::fmod(root.eulerAngles().y - before + 720.0f, 360.0f), 180.0f, 0.05);

    // Other screens see the garage unturned; coming back restores the angle.
    const float turned = root.eulerAngles().y;
    StartGameUI::Instance->ShowUI(StartGameUIType::GhostSelect);
    EXPECT_NEAR(root.eulerAngles().y, 0, 0.01);
    StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
    EXPECT_NEAR(root.eulerAngles().y, turned, 0.01);
}

TEST_F(MenusTest, NewLogBadgeFollowsTheNewestEventSeen) {
    PlayerData player = Racer();
    OpenFrontEnd(player);
    engine::GameObject* badge = UI("gantan", UI("MessageBtn"));
    EXPECT_FALSE(badge->activeSelf()) << "no events, no badge";

    RacingEvent event;
    event.time = 5000;
    event.rivalName = "Ana";
    Player().OwnCars[0].Events = {event};
    ModeSelectUI::Instance->RefreshSomeUI();
    EXPECT_TRUE(badge->activeSelf());
    Tap(UI("MessageBtn"));
    Tap(UI("returnButton", UI("RacingLogUI")));
    EXPECT_FALSE(badge->activeSelf()) << "seen when the log was shown";

    // One above the time just seen, the smallest step that counts as newer. The earlier event at
    // 5000 stays in the list.
    event.time = 5001;
    Player().OwnCars[0].Events.push_back(event);
    ModeSelectUI::Instance->RefreshSomeUI();
    EXPECT_TRUE(badge->activeSelf());
    // An unreadable stored mark counts as nothing seen.
    engine::StoredSettings::SetString(RacingLogUI::GetRacingLogKey(), "garbage");
    EXPECT_TRUE(RacingLogUI::HaveNewLog());
}

// Invite: the share sheet gets the invitation in the player's language with both store links, a
// tenth of a second of game time after the tap.
TEST_F(MenusTest, InviteHandsTheInvitationWithBothStoreLinksToTheShareSheet) {
    // The test keeps its own share of the sheet, so it can read what was recorded after the game
    // has called it.
    auto sheet = std::make_shared<RecordingShareSheet>();
    engine::ShareSheet::Install(sheet);
    OpenFrontEnd(Racer());
    struct Case {
        LanguageType language;
        const char* text;
        const char* subject;
    };
    const Case cases[] = {
        {LanguageType::English,
         "Come and race me on the streets! Android: https://play.google.com/store/apps/details?id=com.devaroridi.streetrace "
         "iOS: https://apps.apple.com/app/streetrace/id1000000000",
         "StreetRace"},
        {LanguageType::SimplifiedChinese,
         "来和我一起飙车吧！安卓下载：https://play.google.com/store/apps/details?id=com.devaroridi.streetrace "
         "苹果下载：https://apps.apple.com/app/streetrace/id1000000000",
         "街头狂飙"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        LocalizeManager::Instance().SetLanguage(c.language);
        Frames(1);
        sheet->shares.clear();
        Tap(UI("InviteFriend", &ModeSelectUI::Instance->gameObject()));
        // Three frames of 0.02 s make 0.06 s, short of the delay; five more bring it to 0.16 s,
        // well past it. A size of exactly 1 also shows that the delayed call ran once.
        Frames(3, 0.02);
        EXPECT_TRUE(sheet->shares.empty()) << "not before 0.1 s";
        Frames(5, 0.02);
        ASSERT_EQ(sheet->shares.size(), 1u);
        EXPECT_EQ(sheet->shares[0].text, c.text);
        EXPECT_EQ(sheet->shares[0].subject, c.subject);
        EXPECT_EQ(sheet->shares[0].image, std::nullopt);
    }
    // Language and share sheet are shared by the whole program, so both are put back; other tests
    // compare English texts.
    LocalizeManager::Instance().SetLanguage(LanguageType::English);
    engine::ShareSheet::Install(nullptr);
}
