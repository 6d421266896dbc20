// The overlays over the front end: the fuel store, the daily videos, the medal ranking, the
// racing log's rows, the settings and the tutorial guide.
#include "tests/game/menus/MenusTest.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/LocalizeText.h"
#include "game/frame/Utility.h"
#include "game/menus/AdVideoDailyRewardUI.h"
#include "game/menus/GameSettings.h"
#include "game/menus/GuideIndicatorAnimation.h"
#include "game/menus/MedalRankingUI.h"
#include "game/menus/ModeSelectUI.h"
#include "game/menus/PlayGuideUI.h"
#include "game/menus/RacingLogUI.h"
#include "game/menus/StartGameUI.h"
#include "game/menus/StoreUI.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"
#include "game/race/GameResultUI.h"
#include "game/ui/UIManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/platform/Application.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <cmath>

using namespace DevAroridi;

namespace {

// A null lookup counts as not shown, so EXPECT_FALSE(Shown(...)) also passes when the object was
// never found.
bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// The rows under a list's template, the template left out.
std::vector<engine::GameObject*> Rows(const char* templateName, const engine::GameObject* screen) {
    engine::GameObject* templ = UIManager::FindUIByName(templateName, screen);
    std::vector<engine::GameObject*> rows;
    // activeSelf looks at the row's own switch, not its parents', so rows still count while their
    // screen is hidden. Pooled rows that were switched off are left out.
    for (engine::Transform* child : Utility::GetAllChild(templ->transform().parent()))
        if (&child->gameObject() != templ && child->gameObject().activeSelf()) rows.push_back(&child->gameObject());
    return rows;
}

} // namespace

TEST_F(MenusTest, StoreShowsOneFuelRowAtTheDaysPrice) {
    MakeNet();
    OpenFrontEnd(Racer());
    TakeRequest(); // the quiet peek of the opening
    // Two tanks already bought today, so the row must carry the price for count 2. The reply
    // further down moves the count to 3, which is the price checked at the end.
    GameDataManager::Instance().PlayerBackground->BuyFuelCountToday = 2;
    // Kept from before the purchase, because the reply below changes the player's gold and the
    // expected balance is computed from this value.
    const uint32_t price = CommonUtility::GetBuyFuelPrice(2, Player());
    // From the fuel counter and from the main menu alike.
    for (const char* opener : {"AddFuel", "StoreItem"}) {
        SCOPED_TRACE(opener);
        Tap(FrontEnd(opener));
        engine::GameObject* store = UI("StoreUI");
        ASSERT_TRUE(Shown(store));
        const auto rows = Rows("ItemTemplate", store);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(Text("itemName", rows[0]), "Full tank");
        EXPECT_EQ(Text("CostText", rows[0]), std::to_string(price));
        EXPECT_EQ(Text("itemCount", rows[0]),
                  std::to_string(ConfigFileManager::Instance().GetGamePlayConfig().InitFuel));
        EXPECT_EQ(Rows("ItemTypeTemplate", store).size(), 1u);
        // The store has to close before the next round, since Tap needs the opener on the main
        // screen to be reachable.
        Tap(UI("ReturnButton", store));
    }
    // Buying: the confirmation, then 127 for fuel; the store steps aside meanwhile.
    Tap(FrontEnd("AddFuel"));
    Tap(UI("Button", Rows("ItemTemplate", UI("StoreUI"))[0]));
    EXPECT_FALSE(Shown(UI("StoreUI")));
    Tap(UI("OK", UI("ActionConfirmUI")));
    // Taken only after the confirmation. The request carries item type 2, the same value the reply
    // must name for fuel.
    auto bytes = TakeRequest();
    ASSERT_TRUE(bytes);
    Request r = Read(*bytes);
    ASSERT_EQ(r.type, NetMessage::RequestBuyItem);
    EXPECT_EQ(Protocol::RequestBuyItem::Read(r.body).itemType, 2);
    EXPECT_TRUE(Shown(UI("StoreUI"))) << "the store comes back when the dialog closes";

    // The purchase arrives: the next price of the day shows.
    Protocol::ResponseBuyItem bought;
    bought.ok = true;
    // The server's balance is the old gold less the price; the client is given the final amount,
    // not a difference.
    bought.gold = Player().Gold - price;
    bought.fuel = 60;
    bought.itemType = 2;
    engine::NetOutgoingMessage reply = ReplyMessage(NetMessage::ResponseBuyItem);
    bought.Write(reply);
    ASSERT_TRUE(Reply(reply));
    // The rows are looked up afresh, so the check holds whether the reply refilled the old row or
    // built a new one.
    EXPECT_EQ(Text("CostText", Rows("ItemTemplate", UI("StoreUI"))[0]),
              std::to_string(CommonUtility::GetBuyFuelPrice(3, Player())));
}

TEST_F(MenusTest, VideoRewardRowsFollowTheDaysViews) {
    OpenFrontEnd(Racer());
    // The number of rewards is the daily limit, so the cases below follow the configuration
    // instead of a fixed count.
    const int n = static_cast<int>(ConfigFileManager::Instance().GetGamePlayConfig().LookADRewardMoney.size());
    struct Case {
        int watched;
        size_t rows;
        bool seeYou;
    };
    // Rows left are n minus the views, with the views held within 0 to n. So n - 1 leaves one row,
    // n + 3 leaves none just like n, and -2 shows all n like 0.
    const Case cases[] = {{0, static_cast<size_t>(n), false},
                          {n - 1, 1, false},
                          {n, 0, true},
                          {n + 3, 0, true},
                          {-2, static_cast<size_t>(n), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watched);
        // Set before the tap, because opening the screen is what lays out the rows for this count.
        GameDataManager::Instance().PlayerBackground->LookADRewardToday = c.watched;
        Tap(UI("RewardADs", &ModeSelectUI::Instance->gameObject()));
        engine::GameObject* screen = UI("AdVideoDailyRewardUI");
        const auto rows = Rows("ItemTemplate", screen);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(Shown(UI("SeeYouInfo", screen)), c.seeYou);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the remaining time unchecked.
        if (c.seeYou) EXPECT_EQ(Text("SeeYouInfo", screen).rfind("More videos in ", 0), 0u);
        // Only the first remaining video can be watched.
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Shown(UI("Button", rows[i])), i == 0);
        if (!rows.empty()) {
            // The first row left pays the reward whose index equals the views so far: -2 is
            // clamped to 0 and pays the first reward, n - 1 pays the last one.
            const int first = std::clamp(c.watched, 0, n);
            EXPECT_EQ(Text("itemCount", rows[0]), std::to_string(CommonUtility::GetVideoRewardCoin(first, Player())));
        }
        EXPECT_FALSE(Shown(FrontEnd("moneyText"))) << "the counters step aside";
        Tap(UI("ReturnButton", screen));
        EXPECT_TRUE(Shown(FrontEnd("moneyText")));
    }
}

TEST_F(MenusTest, MedalRankingCachesFixesTheOwnPlaceAndPoolsRows) {
    MakeNet();
    OpenFrontEnd(Racer());
    TakeRequest();
    Tap(UI("MedalRankingItem"));
    // Besides reading the type, this clears the network spinner, as an arriving reply would,
    // before the next taps.
    EXPECT_EQ(TakeRequestType(), NetMessage::RequestMedalRanking);
    MedalRankingUI& ranking = *MedalRankingUI::Instance;
    auto entry = [](uint32_t id, const char* name, uint32_t medals) {
        MedalRankingItem item;
        item.PlayerID = id;
        item.name = name;
        item.MedalCount = medals;
        return item;
    };
    // The own car (player id 0, car 0) is third in the list; the server said 7.
    ranking.SetRankingData({entry(5, "A", 90), entry(6, "<color=red>B</color>", 80), entry(0, "Me", 70)}, 7, 50);
    // The place found in the list wins over the server's: the own entry is at index 2, so the text
    // says 3 and not 7.
    EXPECT_EQ(Text("MyRankingText", UI("MedalRankingUI")), "My rank: 3");
    auto rows = Rows("RankingItem", UI("MedalRankingUI"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Text("RankingText", rows[0]), "1.");
    EXPECT_EQ(Text("LvlText", rows[0]), "LV1");
    EXPECT_TRUE(Shown(UI("VisitButton", rows[0])));
    EXPECT_FALSE(Shown(UI("VisitButton", rows[2]))) << "no visit to the own car";

    // Within 30 s for the same car: no new request; fewer entries deactivate surplus rows.
    Tap(UI("ReturnButton", UI("MedalRankingUI")));
    Tap(UI("MedalRankingItem"));
    // Zero means that no request went out, so the reopened screen works from the data it already
    // has.
    EXPECT_EQ(TakeRequestType(), 0);
    ranking.SetRankingData({entry(5, "A", 90)}, -1, 50);
    // The own car is not in the list and the server's rank is -1, so the text falls back to the
    // limit passed in, 50, as ">50".
    EXPECT_EQ(Text("MyRankingText", UI("MedalRankingUI")), "My rank: >50");
    EXPECT_EQ(Rows("RankingItem", UI("MedalRankingUI")).size(), 1u);
    // Two of the three rows are now switched off but stay in currentUIItems, ready for a longer
    // list.
    EXPECT_EQ(ranking.currentUIItems.size(), 3u) << "the pool never shrinks";
    // Older than 30 s: asked again.
    ranking.lastDataTime -= 31;
    // The age is checked when the screen opens, so it must be closed and opened again. Moving
    // lastDataTime back by 31 replaces a real wait of more than 30 s.
    Tap(UI("ReturnButton", UI("MedalRankingUI")));
    Tap(UI("MedalRankingItem"));
    EXPECT_EQ(TakeRequestType(), NetMessage::RequestMedalRanking);
}

TEST_F(MenusTest, RacingLogRowsNewestFirstWithTheirFormats) {
    PlayerData player = Racer();
    // One reading of the clock serves all events, so their distances in minutes stay exact: 600,
    // 120 and 30 before it.
    const uint32_t now = CommonUtility::GetElapsedMinutesSince2016();
    auto event = [now](uint8_t type, bool win, const char* name, uint32_t ago) {
        RacingEvent e;
        e.eventType = type;
        e.youWin = win;
        e.rivalName = name;
        e.Fans = 12;
        e.time = now - ago;
        return e;
    };
    // Stored oldest first, with the future event appended last. The screen turns this round, so
    // the expected rows are Future, Big, Mid, Old.
    player.OwnCars[0].Events = {event(0, true, "Old", 600), event(1, false, "Mid", 120),
                                event(1, true, "</a><size=80>Big", 30)};
    RacingEvent future = event(0, false, "Future", 0);
    future.time = now + 500;
    player.OwnCars[0].Events.push_back(future);
    OpenFrontEnd(player);
    Tap(UI("MessageBtn"));
    const auto rows = Rows("MessageItem", UI("RacingLogUI"));
    ASSERT_EQ(rows.size(), 4u);
    // Newest first; a time in the future reads as no time ago.
    EXPECT_NE(Text("Text", rows[0]).find("Future"), std::string::npos);
    // The event lies 500 minutes ahead. An unsigned now - time would wrap to a huge number, so the
    // elapsed time has to stop at 0.
    EXPECT_EQ(Text("timeText", rows[0]), "(" + Utility::FormatElaspedTime(0) + ")");
    // Markup in another player's name is shown, not obeyed: one link only.
    bool nameInLink = false;
    // The row is parsed as the text component would parse it. If the name's markup were obeyed,
    // its closing tag would end the garage link early and a span of size 80 would appear; instead
    // the raw tags must stand inside the link's own text.
    for (const engine::TextSpan& span : engine::RichText::Parse(Text("Text", rows[1]))) {
        EXPECT_NE(span.size, 80);
        if (span.link == "garage" && span.text.find("</a><size=80>Big") != std::string::npos) nameInLink = true;
    }
    EXPECT_TRUE(nameInLink);
    EXPECT_EQ(Text("timeText", rows[3]), "(" + Utility::FormatElaspedTime(600) + ")");
    // Opening the log stores the time of the newest event as text, here the one in the future, now
    // + 500.
    EXPECT_EQ(engine::StoredSettings::GetString(RacingLogUI::GetRacingLogKey()), std::to_string(future.time));
}

TEST_F(MenusTest, SettingsStoreDefaultsAndApplyEveryControl) {
    OpenFrontEnd(Racer());
    // A first run stores the defaults (the on-screen wheel off mobile).
    const GameSettingConfig first = GameSettings::GetGameSettingsConfig();
    // Reading the settings has a side effect: with nothing stored, the getter writes the defaults
    // under this key.
    EXPECT_TRUE(engine::StoredSettings::HasKey("MobileInputKey"));
    EXPECT_EQ(first.SteerType, 0);
    EXPECT_TRUE(first.AutoAcc);
    EXPECT_FLOAT_EQ(first.VirtualSteerSensitive, 1.5f);
    EXPECT_FLOAT_EQ(first.SoundVolume, 1.0f);

    Tap(UI("Settings", &ModeSelectUI::Instance->gameObject()));
    engine::GameObject* screen = UI("GameSettingsUI");
    ASSERT_TRUE(Shown(screen));
    // The slider runs from 0 to 1 over sensitivities 0.3 to 2.5, so 1.5 sits at (1.5 - 0.3) / 2.2
    // = 0.545. The label cuts this to 54; rounding would give 55.
    EXPECT_EQ(Text("sensitiveText", screen), "54") << "1.5 sits at 54 % of the slider";
    auto& slider = UIManager::RequireUI<engine::Slider>("sensitiveSlider", screen);
    struct Case {
        float slider;
        float sensitivity;
        const char* label;
    };
    for (const Case& c : {Case{0, 0.3f, "0"}, Case{1, 2.5f, "100"}}) {
        // Setting the value runs the slider's change handling, and the new sensitivity can be read
        // back from the settings at once, with no save button.
        slider.set_value(c.slider);
        EXPECT_NEAR(GameSettings::GetGameSettingsConfig().VirtualSteerSensitive, c.sensitivity, 1e-5);
        EXPECT_EQ(Text("sensitiveText", screen), c.label);
    }
    // Each steering type keeps its own sensitivity.
    Tap(UI("acountButton", screen));
    Tap(UI("ControlButton", screen));
    Tap(UI("GravityToggle", screen));
    EXPECT_EQ(GameSettings::GetGameSettingsConfig().SteerType, 1);
    // The slider was left at 1, sensitivity 2.5, for type 0. Switching to type 1 must move it back
    // to 0.545, the place of that type's own untouched 1.5.
    EXPECT_NEAR(slider.value(), (1.5f - 0.3f) / 2.2f, 1e-4);
    GameSettings::SetSteerType(2);
    EXPECT_EQ(GameSettings::GetGameSettingsConfig().SteerType, 1) << "no such steering type";

    // A volume change has to reach two places: the listener, so it is heard now, and the stored
    // settings, so it lasts.
    UIManager::RequireUI<engine::Slider>("SoundSlider", screen).set_value(0.25f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
    EXPECT_FLOAT_EQ(GameSettings::GetGameSettingsConfig().SoundVolume, 0.25f);

    // Defaults: tilt, both sensitivities 1.5, volume kept.
    Tap(UI("SteerToggle", screen));
    // The button's default differs from the first run's: it picks type 1, where a first run starts
    // with 0. The toggle tapped just before moves the choice away from 1, so the 1 below is the
    // button's work.
    Tap(UI("returnDefault", screen));
    const GameSettingConfig reset = GameSettings::GetGameSettingsConfig();
    EXPECT_EQ(reset.SteerType, 1);
    EXPECT_FLOAT_EQ(reset.VirtualSteerSensitive, 1.5f);
    // The volume was set to 0.25 above and must survive the reset, which touches the steering
    // values only.
    EXPECT_FLOAT_EQ(reset.SoundVolume, 0.25f);
}

// Contact: the e-mail to support and the maker's page, each a link the system's handler can open.
TEST_F(MenusTest, ContactButtonsOpenTheSupportMailAndTheMakersPage) {
    OpenFrontEnd(Racer());
    Tap(UI("Settings", &ModeSelectUI::Instance->gameObject()));
    engine::GameObject* screen = UI("GameSettingsUI");
    // The two link buttons sit under contactParent, which this tap brings up; Tap would refuse
    // them while it is hidden.
    Tap(UI("contactButton", screen));
    ASSERT_TRUE(Shown(UI("contactParent", screen)));
    struct Case {
        const char* button;
        const char* link;
    };
    for (const Case& c : {Case{"EmailButton", "mailto:support@streetrace.example?subject=your%20subject&body=your%20content"},
                          Case{"FacebookButton", "https://www.facebook.com/streetrace.game"}}) {
        SCOPED_TRACE(c.button);
        // Overwrites the last opened link before each tap, so a button that opens nothing cannot
        // pass on the link of the round before.
        engine::Application::OpenURL("");
        Tap(UI(c.button, screen));
        EXPECT_EQ(engine::Application::lastOpenedURL(), c.link);
    }
}

TEST_F(MenusTest, UnreadableStoredSettingsAreReplacedByTheDefaults) {
    // Three kinds of damage: text that is no JSON at all, valid JSON that is not an object, and an
    // object whose field has the wrong type.
    for (const char* stored : {"{not json", "[1,2]", "{\"SteerType\": \"tilt\"}"}) {
        SCOPED_TRACE(stored);
        engine::StoredSettings::SetString("MobileInputKey", stored);
        // Declared outside the macro, because the statement under EXPECT_NO_THROW has its own
        // scope and the value is needed afterwards.
        GameSettingConfig config;
        EXPECT_NO_THROW(config = GameSettings::GetGameSettingsConfig());
        EXPECT_EQ(config.SteerType, 0);
        // Parsing the stored text directly, past the getter's fallback, shows that the damage was
        // replaced on disk and not merely hidden for this call.
        EXPECT_NO_THROW(engine::FromJson<GameSettingConfig>(engine::StoredSettings::GetString("MobileInputKey")))
            << "the stored value was rewritten";
    }
}

// The caption the player reads, in the language chosen on the settings screen.
TEST_F(MenusTest, LanguageSwitchRetextsTheMenu) {
    OpenFrontEnd(Racer());
    auto caption = [] {
        return UI("Text", UI("GhostItem", &ModeSelectUI::Instance->gameObject()))->GetComponent<engine::Text>()->text();
    };
    // The lambda looks the text up on each call, so it would also find a caption rebuilt by the
    // language change.
    EXPECT_EQ(caption(), "Ghost race");
    GameSettings::GetInstance()->Show(true);
    // Index 0 of the dropdown is Chinese, as the caption expected after the next frame shows.
    UIManager::RequireUI<engine::Dropdown>("LanagueDropdown", UI("GameSettingsUI")).set_value(0);
    Frames(1);
    EXPECT_EQ(caption(), "幽灵赛");
    // The language manager is a shared singleton, so English is put back for the tests that
    // follow. The checks above are EXPECTs, which let the test reach this line when one fails.
    LocalizeManager::Instance().SetLanguage(LanguageType::English);
}

TEST_F(MenusTest, RookieGuideStepShowsOnceAndItsCopyPressesTheButton) {
    PlayerData rookie = Racer();
    rookie.OwnCars[0].NextGhostLevelEXP = 0; // the first race still to come
    OpenFrontEnd(rookie);
    engine::GameObject* guide = UI("rookieGuide");
    ASSERT_TRUE(Shown(guide)) << "step 0 over the ghost-race button";
    // The caption is looked up through the translation key, so rewording the guide does not break
    // the test.
    EXPECT_EQ(Text("guideText", guide), LocalizeManager::Instance().Translate("rookieGuide0"));
    PlayGuideUI& ui = *PlayGuideUI::Instance;
    ASSERT_TRUE(ui.copyedGuideButton);
    // The tap goes to the copy, not to the button underneath. It marks step 0 as done and also
    // runs the real button's action, which opens the track page.
    Tap(ui.copyedGuideButton.Get());
    EXPECT_TRUE(PlayGuideUI::IsDoneStepGuide(0));
    EXPECT_TRUE(Shown(UI("SelectGhost"))) << "the copy ran the real button once";
    // Step 1 (Next on the track page) came up there; skipping marks it done without pressing.
    ASSERT_TRUE(Shown(guide));
    EXPECT_EQ(ui.CurStepCount, 1);
    // Skipping differs from tapping the copy: step 1 is marked done, yet Next is not pressed, so
    // the level selection must still be on screen.
    Tap(UI("SkipButton", guide));
    EXPECT_TRUE(PlayGuideUI::IsDoneStepGuide(1));
    EXPECT_TRUE(Shown(UI("selectLevelRoot")));
    // Done steps never show again.
    StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
    // The main menu is where step 0 came up at first; with that step recorded as done, returning
    // there leaves the guide hidden.
    EXPECT_FALSE(Shown(guide));
}

TEST_F(MenusTest, HowToPlayPausesTwiceAndALeftRaceCancelsThePendingPause) {
    OpenFrontEnd(Racer());
    PlayGuideUI& guide = *PlayGuideUI::GetInstance();
    guide.Show();
    // A time scale of 0 is the pause; each Continue has to bring it back to 1.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(Shown(UI("steerGuide")));
    Tap(UI("ContinueButton", UI("guideInGame")));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(Shown(UI("guideInGame")));
    // At 60 frames a second this is 5 s of game time plus two frames of slack, enough for the
    // delayed second page to appear.
    Frames(60 * 5 + 2);
    EXPECT_TRUE(Shown(UI("brakeGuide")));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Tap(UI("ContinueButton", UI("guideInGame")));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // The key is what ends the guide for good: with it stored, the next Show neither pauses nor
    // opens a page.
    EXPECT_TRUE(engine::StoredSettings::HasKey(PlayGuideUI::HowToPlayGuideKey));
    guide.Show();
    EXPECT_EQ(engine::Time::timeScale(), 1) << "finished for good";

    // Left inside the 5 s: the pause never lands on the menus.
    engine::StoredSettings::DeleteKey(PlayGuideUI::HowToPlayGuideKey);
    // With the key deleted the guide starts over. One Continue then leaves the 5 s delay running,
    // which is the state under test.
    guide.Show();
    Tap(UI("ContinueButton", UI("guideInGame")));
    // Raises the event of a return from the race to the ghost selection, which must cancel the
    // pending second page.
    GameResultUI::CameBackToGhostSelect.Invoke(false);
    // Six seconds, one more than the delay, so a pause that was not cancelled would have struck by
    // now.
    Frames(60 * 6);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(Shown(UI("guideInGame")));
    EXPECT_TRUE(Shown(UI("SelectGhost")));
}

TEST(GuideIndicatorAnimation, BouncesThirtyUnitsDown) {
    // The two samples fix the ends of the swing: -30 at time 0, and back to 0 at π/10, about
    // 0.314.
    EXPECT_NEAR(DevAroridi::GuideIndicatorAnimation::OffsetAt(0), -30, 1e-4);
    EXPECT_NEAR(DevAroridi::GuideIndicatorAnimation::OffsetAt(M_PI / 10), 0, 1e-4);
}
