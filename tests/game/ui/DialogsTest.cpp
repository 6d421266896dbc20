/*
 * Checks the game's shared dialogs: which buttons they show, what a click does, and which texts
 * they carry. A test shows a dialog with call-backs that count their runs, finds its parts by
 * object name, clicks them, and compares visibility, texts and counts. Within a test the same
 * dialog object is shown repeatedly, so each showing has to replace the buttons, texts and
 * call-backs of the one before. Gold and daily counters are set before a spending dialog is shown,
 * because its colour, title and video button depend on them.
 */
#include "GameUITest.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/TuneType.h"
#include "game/frame/LocalizeManager.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/CommonDialogUI.h"
#include "game/ui/DialogUI.h"

using namespace DevAroridi;
using engine::GameObject;

namespace {

class Dialogs : public GameUITest {
protected:
    void SetUp() override {
        GameUITest::SetUp();
        SetUpUI();
    }
    // An object that is missing, or active itself under a hidden parent, counts as not shown.
    static bool Shown(const char* name, const GameObject* parent) {
        GameObject* go = UI(name, parent);
        return go && go->activeInHierarchy();
    }
    // The player and the background record are replaced whole, so daily counters set earlier do
    // not carry over. The background has to exist before tests write counters through it.
    static void GiveGold(uint32_t gold) {
        PlayerData player;
        player.Gold = gold;
        GameDataManager::Instance().MyPlayer = player;
        GameDataManager::Instance().PlayerBackground = ServerPlayerBackground{};
    }
};

TEST_F(Dialogs, CommonDialogButtonsHideTheDialogAndRunTheirCallBackOnce) {
    CommonDialogUI* dialog = CommonDialogUI::GetInstance();
    GameObject* self = &dialog->gameObject();
    int ok = 0, cancel = 0, middle = 0;

    dialog->Show2Button(
        "Sure?", "Yes", "No", [&] { ++ok; }, [&] { ++cancel; });
    EXPECT_TRUE(Shown("OK", self));
    EXPECT_TRUE(Shown("Cancel", self));
    EXPECT_FALSE(Shown("MiddleButton", self));
    EXPECT_EQ(dialog->titleText->text(), "Sure?");
    EXPECT_EQ(dialog->okText->text(), "Yes");
    ASSERT_TRUE(Click(UI("OK", self)));
    EXPECT_FALSE(self->activeSelf());
    // The dialog was hidden by the first click, so this one finds nothing to press and ok stays at
    // 1.
    EXPECT_FALSE(Click(UI("OK", self))) << "a hidden dialog takes no clicks";
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);

    dialog->Show1Button("Alone", "Fine", [&] { ++middle; });
    EXPECT_FALSE(Shown("OK", self));
    EXPECT_FALSE(Shown("Cancel", self));
    ASSERT_TRUE(Click(UI("MiddleButton", self)));
    EXPECT_EQ(middle, 1);

    // A call-back may show the dialog again with new call-backs: the next click runs those.
    int second = 0;
    // The dialog must hide itself before it runs a call-back. If it hid afterwards, the dialog
    // shown from inside the call-back would vanish at once.
    dialog->Show3Button(
        "Chain", "a", "b", "c",
        [&] {
            // This replaces the stored call-backs while one of them is still running, so the
            // dialog must not clear them once the call returns.
            dialog->Show2Button(
                "Next", "x", "y", [&] { ++second; }, nullptr);
        },
        [&] { ++cancel; }, [&] { ++middle; });
    ASSERT_TRUE(Click(UI("OK", self)));
    EXPECT_TRUE(self->activeSelf());
    EXPECT_EQ(dialog->titleText->text(), "Next");
    ASSERT_TRUE(Click(UI("OK", self)));
    EXPECT_EQ(second, 1);
    // No call-back for a button: the click only hides the dialog.
    dialog->Show2Button("Empty", "x", "y", nullptr, nullptr);
    ASSERT_TRUE(Click(UI("Cancel", self)));
    EXPECT_FALSE(self->activeSelf());
    // Earlier showings had a counting call-back for Cancel. A count of 0 proves that passing none
    // removed it rather than leaving the old one in place.
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(middle, 1);
}

TEST_F(Dialogs, NetworkRetryDialogRetriesOrRestarts) {
    DialogUI* dialogs = DialogUI::Instance;
    ASSERT_NE(dialogs, nullptr);
    dialogs->ShowNetRetryDialog(true);
    // Both showings use this same object, so the pointer stays good until the game is quit below.
    GameObject* retry = dialogs->NetRetryDialog.Get();
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->activeInHierarchy());
    ASSERT_TRUE(Click(UI("Retry", retry)));
    EXPECT_FALSE(retry->activeSelf());

    dialogs->ShowNetRetryDialog(true);
    // The Ref is taken while the root exists; it reads as false once the root is destroyed.
    engine::Ref<GameObject> root = UIManager::GetUIRoot();
    // Pressed from code: a click through the event system would have it destroy itself mid-click.
    UI("Quit", retry)->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(root) << "quitting restarts the game, which destroys everything";
}

TEST_F(Dialogs, ForcedUpdateHasNoQuitButton) {
    DialogUI* dialogs = DialogUI::Instance;
    // The optional update is shown first, so the forced one has to take away a Quit button that is
    // already visible.
    dialogs->ShowNewVersionDialog("1.2.0", false);
    GameObject* dialog = dialogs->NewVersionDialog.Get();
    const engine::Vector3 home = dialogs->updateGameButtonOrigPos;
    EXPECT_TRUE(Shown("Quit", dialog));
    dialogs->ShowNewVersionDialog("2.0.0", true);
    EXPECT_FALSE(Shown("Quit", dialog));
    EXPECT_EQ(dialogs->versionText->text(), "2.0.0");
    // Without Quit beside it, the update button moves to the middle, x = 0, and keeps its height.
    EXPECT_EQ(dialogs->updateGameButton->transform().localPosition(), engine::Vector3(0, home.y, 0));
}

TEST_F(Dialogs, CarNamesNeedAVisibleCharacterAndAtMostThirtyUtf16Units) {
    struct Case {
        std::string name;
        bool valid;
    };
    const std::string emoji = "\xF0\x9F\x9A\x97"; // outside the BMP: two UTF-16 units
    std::string emoji15, emoji16, cjk30;
    for (int i = 0; i < 15; ++i) emoji15 += emoji;
    emoji16 = emoji15 + emoji;
    for (int i = 0; i < 30; ++i) cjk30 += "\xE8\xBD\xA6"; // 车: 3 UTF-8 bytes, 1 unit
    // The limit counts UTF-16 units, not bytes or characters: 15 emoji make 30 units and pass, 16
    // make 32 and fail, and 30 Chinese characters pass although they take 90 bytes. Spaces around
    // a visible character are allowed, blanks alone are not.
    const Case cases[] = {{std::string(30, 'a'), true},
                          {std::string(31, 'a'), false},
                          {"   ", false},
                          {"\t\n", false},
                          {emoji15, true},
                          {emoji16, false},
                          {cjk30, true},
                          {cjk30 + "a", false},
                          {" a ", true}};
    for (const Case& c : cases) EXPECT_EQ(DialogUI::IsValidName(c.name), c.valid) << c.name;
}

TEST_F(Dialogs, SpendingConfirmationRefusesWhenGoldIsShort) {
    GiveGold(100);
    ActionConfirmUI* confirm = ActionConfirmUI::GetInstance();
    GameObject* self = &confirm->gameObject();
    int done = 0, closed = 0;
    // The price is 150 against 100 gold, so the cost is red and the message line names the missing
    // 50.
    confirm->Show(
        ActionType::BuyItem, {}, 150, [&] { ++done; }, false, [&] { ++closed; });
    EXPECT_EQ(confirm->costText->text(), "150");
    EXPECT_EQ(confirm->costText->color(), engine::Color::red);
    EXPECT_FALSE(confirm->watchVideoButtonGo->activeSelf());
    ASSERT_TRUE(Click(UI("OK", self)));
    // A refused purchase leaves the dialog open and runs neither call-back, so the player can
    // still cancel.
    EXPECT_TRUE(self->activeSelf());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(closed, 0);
    // The player is told what is missing on the red message line.
    EXPECT_EQ(LastMessageLine(), LocalizeManager::Instance().Translate("lackCoin", true) + ": 50");

    GiveGold(150); // exactly the price is enough
    confirm->Show(
        ActionType::BuyItem, {}, 150, [&] { ++done; }, false, [&] { ++closed; });
    EXPECT_EQ(confirm->costText->color(), engine::Color::white);
    ASSERT_TRUE(Click(UI("OK", self)));
    EXPECT_FALSE(self->activeSelf());
    EXPECT_EQ(done, 1);
    // The closing call-back runs after a purchase as well as after Cancel, which is why it reaches
    // 2 below while done stays at 1.
    EXPECT_EQ(closed, 1);

    confirm->Show(
        ActionType::UnlockItem, {}, 10, [&] { ++done; }, true, [&] { ++closed; });
    ASSERT_TRUE(Click(UI("Cancel", self)));
    EXPECT_FALSE(self->activeSelf());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(closed, 2);
}

TEST_F(Dialogs, SpendingConfirmationTitlesAndTheTuningVideo) {
    GiveGold(1000);
    const LocalizeManager& loc = LocalizeManager::Instance();
    const int maxVideos = ConfigFileManager::Instance().GetGamePlayConfig().MaxCountAdForTuning;
    // With no videos allowed, maxVideos - 1 would be negative and the case of one video left could
    // not exist.
    ASSERT_GT(maxVideos, 0);
    ActionConfirmUI* confirm = ActionConfirmUI::GetInstance();

    GameDataManager::Instance().PlayerBackground->BuyFuelCountToday = 2;
    confirm->Show(ActionType::BuyFuel, {}, 50, nullptr, false, nullptr);
    // The title counts the purchase about to be made: two bought today, so this is number 3.
    EXPECT_EQ(confirm->titleText->text(), loc.Translate("buyFuel", true) + " (3)");

    GameDataManager::Instance().PlayerBackground->LookADNumberTodayForTuning = maxVideos - 1;
    confirm->Show(ActionType::Tuning, TuneType::Decal, 50, nullptr, false, nullptr);
    EXPECT_EQ(confirm->titleText->text(), loc.Translate("sticker", true));
    EXPECT_TRUE(confirm->watchVideoButtonGo->activeSelf());
    // The number is what remains today: maxVideos less the maxVideos - 1 already watched is 1.
    EXPECT_EQ(confirm->videoLeftText->text(), "(1)");

    // With the allowance used up the video button disappears, though it was visible in the showing
    // before.
    GameDataManager::Instance().PlayerBackground->LookADNumberTodayForTuning = maxVideos;
    confirm->Show(ActionType::Tuning, TuneType::WheelHubPaint, 50, nullptr, false, nullptr);
    EXPECT_EQ(confirm->titleText->text(), loc.Translate("paint", true));
    EXPECT_FALSE(confirm->watchVideoButtonGo->activeSelf());
}

TEST_F(Dialogs, LabelsSpeakThePlayersLanguageAndFollowASwitchWhileShownButTextsSetByCodeStay) {
    LocalizeManager& loc = LocalizeManager::Instance();
    // The language belongs to a shared manager, so it is kept here and put back at the end for the
    // tests that follow.
    const LanguageType before = loc.GetLanguage();
    loc.SetLanguage(LanguageType::SimplifiedChinese);
    DialogUI::Instance->ShowNetRetryDialog(true);
    GameObject* retry = DialogUI::Instance->NetRetryDialog.Get();
    // The text is read afresh at each call, so the same helper serves before and after the switch.
    auto label = [&](const char* button) {
        return UI("Text", UI(button, retry))->GetComponent<engine::Text>()->text();
    };
    auto title = [&] { return UI("Title", retry)->GetComponent<engine::Text>()->text(); };
    EXPECT_EQ(title(), "网络出现问题");
    EXPECT_EQ(label("Retry"), "重试");
    EXPECT_EQ(label("Quit"), "退出");

    CommonDialogUI* dialog = CommonDialogUI::GetInstance();
    dialog->Show2Button(
        "Sure?", "Yes", "No", [] {}, [] {});

    // Both dialogs are open at this moment. The retry dialog's labels must change without being
    // shown again, while the texts passed to Show2Button have to survive the switch.
    loc.SetLanguage(LanguageType::English);
    EXPECT_EQ(title(), "Network problem");
    EXPECT_EQ(label("Retry"), "Retry");
    EXPECT_EQ(label("Quit"), "Quit");
    EXPECT_EQ(dialog->okText->text(), "Yes");
    EXPECT_EQ(dialog->cancelText->text(), "No");
    EXPECT_EQ(dialog->titleText->text(), "Sure?");
    loc.SetLanguage(before);
}

} // namespace
