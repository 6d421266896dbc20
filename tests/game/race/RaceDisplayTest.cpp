// The in-race display's rules and the result screen's texts, shown on the real screen templates.
#include "game/frame/LocalizeManager.h"
#include "game/frame/StringFormat.h"
#include "game/race/CarPlayerNameUI.h"
#include "game/race/GameMessageManager.h"
#include "game/race/GameResultUI.h"
#include "game/race/GameUI.h"
#include "game/race/RaceRegistration.h"
#include "tests/game/ui/GameUITest.h"

#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DevAroridi;

namespace {

TEST(Dial, LabelsRunClockwiseFromTheBottomOverThreeQuartersOfATurn) {
    struct Case {
        float maxRPM;
        int fullScale;
        int labels;
        float lastAngle;
        float redZone;
        float maxNormal;
    };
    // A label stands at each full thousand, so 8500 has eight and the last one stops at -90 - 270
    // × 8000 / 8500, about -344 degrees, short of the end. The red zone is the share of the arc
    // above maxNormal: (8500 - 7000) / 8500 × 0.75.
    for (Case c : {Case{7000, 7000, 7, -360, 0.75f * 1000 / 7000, 6000},
                   Case{8500, 8500, 8, -90 - 270 * 8000.0f / 8500, 0.75f * 1500 / 8500, 7000},
                   Case{9999.95f, 10000, 10, -360, 0.75f * 2000 / 10000, 8000}}) {
        // The rounded scale feeds all the other dial functions. 9999.95 has to become 10000, or
        // the division by 1000 would lose the tenth label.
        const int full = GameUI::DialFullScale(c.maxRPM);
        EXPECT_EQ(full, c.fullScale) << c.maxRPM;
        EXPECT_EQ(full / 1000, c.labels);
        EXPECT_NEAR(GameUI::DialLabelAngle(c.labels, full), c.lastAngle, 1e-3f);
        EXPECT_NEAR(GameUI::RedZoneFill(full, c.maxNormal), c.redZone, 1e-5f);
        EXPECT_NEAR(GameUI::RPMFill(static_cast<float>(full), full), 0.75f, 1e-6f) << "full revs fill the arc";
    }
    EXPECT_EQ(GameUI::RPMFill(5000, 0), 0) << "a car without a rev limit shows an empty dial";
}

TEST(NameTag, ScaleFallsWithTheGapAndThePinRule) {
    struct Case {
        float gap, scale;
    };
    // The scale is 10 / (gap + 0.01) on the absolute gap, held between 0.25 and 1. At gap 0 the
    // quotient is 1000 and is cut to 1; at 40 it is 0.2499 and is raised to 0.25.
    for (Case c : {Case{0, 1}, Case{10, 10 / 10.01f}, Case{-10, 10 / 10.01f}, Case{20, 10 / 20.01f}, Case{40, 0.25f},
                   Case{400, 0.25f}})
        EXPECT_NEAR(CarPlayerNameUI::TargetScale(c.gap), c.scale, 1e-4f) << c.gap;
    using engine::Vector3;
    // A tag is pinned when two things hold: the gap is large enough, and the view position is
    // behind the camera (negative z) or below the view (negative y). The last two rows each lack
    // one of them.
    EXPECT_TRUE(CarPlayerNameUI::IsPinned(6, Vector3(0.5f, 0.5f, -1))) << "behind the camera";
    EXPECT_TRUE(CarPlayerNameUI::IsPinned(6, Vector3(0.5f, -0.1f, 5))) << "below the view";
    EXPECT_FALSE(CarPlayerNameUI::IsPinned(4, Vector3(0.5f, -0.1f, -1))) << "not 5 m behind";
    EXPECT_FALSE(CarPlayerNameUI::IsPinned(20, Vector3(0.5f, 0.5f, 5))) << "in view";
    // Positions are measured from the centre of the canvas, so the sides lie at -640 and 640. The
    // tag keeps 50 away from them, even for a view x of 2, and sits on the bottom edge at -360.
    const engine::Vector2 half(640, 360);
    EXPECT_NEAR(CarPlayerNameUI::PinnedPosition(0, half).x, -590, 1e-3f);
    EXPECT_NEAR(CarPlayerNameUI::PinnedPosition(2, half).x, 590, 1e-3f);
    EXPECT_NEAR(CarPlayerNameUI::PinnedPosition(0.5f, half).x, 0, 1e-3f);
    EXPECT_EQ(CarPlayerNameUI::PinnedPosition(0.5f, half).y, -360);
}

TEST(ResultTexts, RankExperienceRewardCaptionsAndTheBar) {
    // Ranks count from 0 and are shown from 1; -1 stands for no rank.
    EXPECT_EQ(GameResultUI::RankText(-1), "--");
    EXPECT_EQ(GameResultUI::RankText(0), "1");
    EXPECT_EQ(GameResultUI::RankText(9), "10");
    // The amount passed in already contains the doubling, so it is halved for the text. The half
    // is a whole number: 151 / 2 gives 75.
    EXPECT_EQ(GameResultUI::ExpText(150, true), "75 x 2");
    EXPECT_EQ(GameResultUI::ExpText(151, true), "75 x 2");
    EXPECT_EQ(GameResultUI::ExpText(151, false), "151");
    struct Caption {
        uint8_t type;
        const char* text;
    };
    // Types without a caption give an empty text, among them 11, although such a reward can be
    // shown.
    for (Caption c : {Caption{4, "获得新轮胎"}, Caption{5, "获得新尾翼"}, Caption{8, "获得新引擎盖"},
                      Caption{9, "获得新车底灯"}, Caption{11, ""}, Caption{3, ""}, Caption{6, ""}, Caption{12, ""}})
        EXPECT_EQ(GameResultUI::RewardCaption(c.type), c.text) << int(c.type);
    EXPECT_NEAR(GameResultUI::ExpTarget(20, 30, 100), 0.5f, 1e-6f);
    // (80 + 300) / 100 is 3.8, several levels' worth, and is cut to a full bar.
    EXPECT_EQ(GameResultUI::ExpTarget(80, 300, 100), 1.0f) << "the bar stops full";
    EXPECT_EQ(GameResultUI::ExpTarget(0, 10, 0), 1.0f) << "a level that needs nothing is full, not NaN";
}

class RaceScreens : public GameUITest {
protected:
    void SetUp() override {
        GameUITest::SetUp();
        // The race types are registered before the screens are built, so that the templates can
        // create their components.
        RegisterRace();
        manager = &SetUpUI();
        manager->ShowUI(UIType::GameUI);
        screen = GameUI::Instance;
        // A fatal failure in SetUp keeps the test body from running, so the tests may use screen
        // without checking it.
        ASSERT_NE(screen, nullptr);
        screen->Init();
    }
    // A hidden panel counts as no message, because the text component can still hold the last
    // text.
    std::string Shown() const {
        return screen->GameMessageUI->gameObject().activeSelf() ? screen->GameMessageText->text() : "";
    }
    UIManager* manager = nullptr;
    GameUI* screen = nullptr;
};

TEST_F(RaceScreens, TheTemplateHasEveryPartTheScreensLookUp) {
    // The parts are found by name, so these spellings must match the template exactly,
    // DstanceToDest included. Renaming one there leaves the screen without that part.
    for (const char* name : {"GearNumber",
                             "SpeedKMHText",
                             "CountdownText",
                             "RacingTime",
                             "DstanceToDest",
                             "AdvancedDistance",
                             "MessagePanelText",
                             "PauseInGameDialog",
                             "ReturnGame",
                             "ExitGame",
                             "Settings",
                             "forceShutDownBG",
                             "BackMirrorImage",
                             "GearButtons",
                             "AddGear",
                             "DecGear",
                             "ReverseWarning",
                             "RivalNamePanelText",
                             "blueCircle",
                             "redCircle",
                             "gearTextTemplate",
                             "SwitchCamera",
                             "PauseButton",
                             "SignalsUI",
                             "TurnRightLittle",
                             "TurnLeftLittle",
                             "TurnRightBig",
                             "TurnLeftBig",
                             "Obstacle",
                             "Straight",
                             "acc",
                             "brake",
                             "steerArea"})
        EXPECT_NE(UI(name, &screen->gameObject()), nullptr) << name;
    EXPECT_NE(screen->GameMessageUI.Get(), nullptr) << "the message panel fades as a group";
    engine::GameObject* result = UI("GameResultUI");
    ASSERT_NE(result, nullptr);
    for (const char* name :
         {"WinORLoseText", "RewardText", "RewardExpText", "RewardGoldText", "RewardMedalText", "RewardImage",
          "RenderTextureImage", "UnderLight", "itemImage", "TrackImage", "TapContinue", "VideoButton",
          "DoubleExpButton", "AddExpSlider", "level", "UsedTimeText", "rankingText", "BestTimeText"})
        EXPECT_NE(UI(name, result), nullptr) << name;
}

TEST_F(RaceScreens, AnImportantMessageIsNotReplacedByANormalOne) {
    struct Step {
        const char* text;
        GameMessageType type;
        const char* shown;
    };
    const GameMessageType N = GameMessageType::Normal, I = GameMessageType::Important;
    // The steps run on one screen without a pause, so each result depends on the message before
    // it. The "dropped" row must leave the text of the row above it in place.
    for (Step s : {Step{"first", N, "first"}, Step{"normal replaces normal", N, "normal replaces normal"},
                   Step{"important", I, "important"}, Step{"dropped", N, "important"},
                   Step{"important replaces", I, "important replaces"}}) {
        screen->ShowMessage(s.text, s.type, 3.5f, true);
        EXPECT_EQ(Shown(), s.shown) << s.text;
    }
    // After its time the panel fades out and a Normal one may show again.
    Frames(60 * 4);
    // Four seconds have passed since the last message, enough for its 3.5 seconds and the fade.
    // Its importance no longer blocks a Normal one.
    screen->ShowMessage("later", N, 3.5f, true);
    EXPECT_EQ(Shown(), "later");
}

TEST_F(RaceScreens, MessagesFadeInGrowingAndFadeOutAfterTheirTime) {
    screen->ShowMessage("fade", GameMessageType::Normal, 0.5f, true);
    // The fade begins at 0.1, not at 0, and rises to 1 in 0.15 s. One frame of 1/60 s adds 0.9 ×
    // 0.111 = 0.1, so the next value is 0.2.
    EXPECT_NEAR(screen->GameMessageUI->alpha(), 0.1f, 1e-6f);
    Frames(1);
    const float a = screen->GameMessageUI->alpha();
    EXPECT_NEAR(a, 0.1f + 0.9f * (1.0f / 60) / 0.15f, 1e-3f);
    EXPECT_NEAR(screen->GameMessageUI->transform().localScale().x, a, 1e-6f);
    Frames(60 * 2);
    EXPECT_FALSE(screen->GameMessageUI->gameObject().activeSelf()) << "gone after its time and the fade";
    screen->ShowMessage("at once", GameMessageType::Normal, 3.5f, false);
    // With the last argument false the fade-in is left out and the panel is at full strength
    // without a frame having run.
    EXPECT_EQ(screen->GameMessageUI->alpha(), 1.0f);
}

TEST_F(RaceScreens, RaceMessagesAreTranslatedAndFilled) {
    LocalizeManager& loc = LocalizeManager::Instance();
    GameMessageManager& messages = GameMessageManager::Instance();
    messages.ShowLeftDistance(350, true);
    // The expected text is built from the same translation key, so the check holds in whichever
    // language is loaded.
    EXPECT_EQ(Shown(), FormatPlaceholders(loc.Translate("distanceToTargetMeter"), {"350"}));
    EXPECT_EQ(screen->GameMessageUI->alpha(), 1.0f) << "the metre form shows at full size";
    messages.ShowLeftDistance(2, false);
    EXPECT_EQ(Shown(), FormatPlaceholders(loc.Translate("distanceToTargetKM"), {"2"}));
    messages.ShowDriftDistanceMessage(120);
    EXPECT_EQ(Shown(), FormatPlaceholders(loc.Translate("doneDriftMeter"), {"120"}));
    messages.ShowReverseDriveMessage();
    EXPECT_EQ(Shown(), loc.Translate("noneReverse", true));
}

TEST_F(RaceScreens, TheWrongWayWarningBlinksOnceAndGoesAtOnce) {
    screen->ShowReverseWaring(true);
    // The warning may be requested again while it is on; the repeat must leave it on.
    screen->ShowReverseWaring(true);
    EXPECT_TRUE(screen->reverseWarningUI->gameObject().activeSelf());
    Frames(5);
    const float t = static_cast<float>(engine::Time::time());
    // The sine is moved from -1..1 to 0..1. The alpha was set during the last frame, so the time
    // is taken one frame back. A frame changes the alpha by at most about 0.067, and the tolerance
    // allows for two.
    EXPECT_NEAR(screen->reverseWarningUI->alpha(), (std::sin(8 * (t - 1.0f / 60)) + 1) / 2, 0.15f);
    screen->ShowReverseWaring(false);
    EXPECT_FALSE(screen->reverseWarningUI->gameObject().activeSelf());
}

TEST_F(RaceScreens, BestTimeText) {
    GameResultUI* result = GameResultUI::Instance;
    ASSERT_NE(result, nullptr);
    result->Init();
    LocalizeManager& loc = LocalizeManager::Instance();
    struct Case {
        float best, time;
        std::string text;
    };
    // A best time of -1 means that there is none yet, so any time is a record. A slower best of 90
    // is beaten. 80 stays and is shown, and an equal time is not a new record.
    for (Case c : {Case{-1, 83.456f, loc.Translate("newRecord")}, Case{90, 83.456f, loc.Translate("newRecord")},
                   Case{80, 83.456f, FormatPlaceholders(loc.Translate("history"), {"01'20\"000"})},
                   Case{83.456f, 83.456f, FormatPlaceholders(loc.Translate("history"), {"01'23\"456"})}}) {
        result->curBestRecord = c.best;
        result->SetHistoryText(c.time);
        EXPECT_EQ(result->historyRecordText->text(), c.text) << c.best;
    }
}

} // namespace
