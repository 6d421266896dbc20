// One race on the stadium test track with the real screens: the countdown, the clock, the
// outcome and its messages, the result screen's way back, and leaving through the pause dialog.
#include "engine/render/Camera.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/FrameRegistration.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/garage/DecalUtility.h"
#include "game/garage/MeshToTextureGenerator.h"
#include "game/race/CameraManager.h"
#include "game/race/GameManager.h"
#include "game/race/GameResultUI.h"
#include "game/race/GameUI.h"
#include "game/race/InputManager.h"
#include "game/race/LevelManager.h"
#include "game/race/PauseDialog.h"
#include "game/race/RaceRegistration.h"
#include "game/track/LevelInfo.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRegistration.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace DevAroridi;

namespace {

class RaceFlow : public TrackTestGround {
protected:
    void SetUp() override {
        TrackTestGround::SetUp();
        // The types are registered before UIRoot is instantiated below, since a template can
        // create only components that are known by then.
        engine::RegisterUITypes();
        RegisterFrame();
        RegisterUI();
        RegisterRace();
        engine::InputSystem::Install();
        engine::UISystem::Install();
        engine::Screen::SetSize(1280, 720);
        // As in the game, the managers and the UI outlive the track scene's load.
        engine::DontDestroyOnLoad(engine::Instantiate(engine::Resources::LoadTemplate("UI/UIRoot")));
        engine::DontDestroyOnLoad(main_);
        ui = main_->AddComponent<UIManager>();
        main_->AddComponent<InputManager>();
        game = main_->AddComponent<GameManager>();
        levels = main_->AddComponent<LevelManager>();
        engine::GameObject* cameras = engine::GameObject::Create("CameraManager");
        cameras->AddComponent<CameraManager>();
        // The managers get one frame to start before the track is loaded and the data is filled
        // in.
        Frames(1);

        LoadStadium(StadiumTrack{});
        LevelData row = Row(0, 1);
        row.Time = 120;
        // The start and end checkpoints repeat the 0 and 1 of the row, so the levels and the data
        // describe the same stretch of track.
        levels->GameStartCheckPointIndex = 0;
        levels->GameEndCheckPointIndex = 1;
        GameDataManager& data = GameDataManager::Instance();
        data.CurrentLevelData = row;
        PlayerData player;
        PlayerCarData car;
        car.playerCarBaseData = StockRecord();
        car.playerCarBaseData.GhostLevel = 3;
        // Two cars keep the player out of the first-upgrade case, so the result screen leads to
        // the ghost select. The test for the main menu cuts the list to one.
        player.OwnCars = {car, car};
        data.MyPlayer = player;
        data.PlayerBackground = ServerPlayerBackground{};
        data.CurrentGhostPlayerCarData = StockRecord();
        data.GhostRecordTime = -1;
        RaceState::Instance().CurrentMatchType = MatchType::GhostPK;
        // Leaving a race is reported through these two events. The handlers put it into wayBack,
        // which stays empty as long as no screen has been left.
        ghostSelect = GameResultUI::CameBackToGhostSelect.Subscribe(
            [this](bool win) { wayBack = win ? "ghost select, won" : "ghost select, lost"; });
        modeSelect = GameResultUI::CameBackToModeSelect.Subscribe([this] { wayBack = "main menu"; });
    }
    void TearDown() override {
        // Time scale and audio pause are global. A test that ends while paused would otherwise
        // leave the next one standing still.
        engine::Time::set_timeScale(1);
        engine::AudioListener::set_pause(false);
        TrackTestGround::TearDown();
    }

    // Reads what the player would see: activeInHierarchy is also false when a parent is hidden,
    // and a screen that does not exist yet counts as an empty text.
    std::string Countdown() const {
        const engine::Text* text = GameUI::Instance ? GameUI::Instance->CountdownText.Get() : nullptr;
        return text && text->gameObject().activeInHierarchy() ? text->text() : "";
    }
    std::string Message() const {
        const GameUI* screen = GameUI::Instance;
        if (!screen || !screen->GameMessageUI || !screen->GameMessageUI->gameObject().activeInHierarchy()) return "";
        return screen->GameMessageText->text();
    }
    // Empty until the result screen is open, so a comparison with "victory" or "lose" also proves
    // that the screen is up.
    std::string Outcome() const {
        const GameResultUI* result = GameResultUI::Instance;
        if (!result || !result->WinOrLoseText || !result->WinOrLoseText->gameObject().activeInHierarchy()) return "";
        return result->WinOrLoseText->text();
    }
    // The loaded track's race behind the in-race screen, as after the loading screen.
    void StartRace() {
        // The in-race screen is opened first, so the countdown and the opening message of
        // BeginRace have a place to appear.
        ui->OnCompleteLoadLevel();
        game->BeginRace();
    }
    // Runs one fixed step per frame.
    static void Steps(int n) { Frames(n, 0.02); }
    // A race on the road, then the player's car over the line first: the result screen opens.
    GameResultUI* FinishFirst() {
        // No car is driven to the line: the finish event is raised for the player's car after five
        // steps, while the rival has not finished. That makes the outcome a win.
        StartRace();
        Steps(5);
        RaceState::Instance().CarFinished.Invoke(CarManager::Instance->MyCar.Get());
        return GameResultUI::Instance;
    }
    // The finish reply refused (none to show), and the result screen's animation run to its end.
    static void EndWithoutReply(GameResultUI* result) {
        // Twelve seconds cover the 4 s and 1.5 s of waiting and the animation after them, so on
        // return the tap to continue is offered.
        result->SetNoResult();
        Frames(60 * 12, 1.0 / 60);
    }

    UIManager* ui = nullptr;
    GameManager* game = nullptr;
    LevelManager* levels = nullptr;
    // The subscriptions are kept in the fixture because their handlers write to its members.
    engine::Subscription ghostSelect, modeSelect, notStarted;
    bool refused = false;
    std::string wayBack;
};

TEST_F(RaceFlow, TheCountdownHandsTheCarsOverAtGoWhileTheClockRunsFromItsStart) {
    StartRace();
    RaceState& race = RaceState::Instance();
    ASSERT_NE(CarManager::Instance->MyCar.Get(), nullptr);
    EXPECT_TRUE(race.InMatch);
    EXPECT_TRUE(race.IsGuideDrive && race.IsRivalGuideDrive) << "a rolling start";
    EXPECT_FALSE(race.CanDirve || race.RivalCanDrive);
    // The limit comes from the Time of 120 that SetUp puts into the level row.
    EXPECT_EQ(race.LeftTime, 120);
    EXPECT_EQ(Message(), LocalizeManager::Instance().Translate("arriveFirst"));

    struct Mark {
        int step;
        std::string text;
    };
    // Steps of 0.02 s: +0.2 s "3", +1.2 s "2", +2.2 s "1", +3.2 s "go", hidden at +4.2 s.
    std::vector<std::pair<int, std::string>> seen;
    std::string last;
    // 220 steps are 4.4 s, ten steps past the moment the countdown disappears, so that last change
    // is recorded too.
    for (int step = 1; step <= 220; ++step) {
        Steps(1);
        // Only changes are noted. last starts empty, so the steps before the "3" leave no entry,
        // and the hiding at the end appears as an empty text.
        if (Countdown() != last) {
            last = Countdown();
            seen.emplace_back(step, last);
        }
        // Step 150 is 3.0 s, ten steps before go, with the "1" still showing.
        if (step == 150) {
            EXPECT_TRUE(race.IsGuideDrive) << "guide drive until go";
            EXPECT_FALSE(race.CanDirve);
        }
    }
    const std::string go = LocalizeManager::Instance().Translate("go", true);
    // The size is checked first, because the loop below indexes both expected lists by the
    // position in seen.
    ASSERT_EQ(seen.size(), 5u);
    const std::vector<std::string> texts{"3", "2", "1", go, ""};
    // The times divided by 0.02 s: 0.2 s is step 10, 1.2 s is step 60, and so on up to 4.2 s at
    // step 210.
    const std::vector<int> at{10, 60, 110, 160, 210};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, texts[i]);
        EXPECT_EQ(seen[i].first, at[i]) << texts[i];
    }
    EXPECT_FALSE(race.IsGuideDrive || race.IsRivalGuideDrive);
    EXPECT_TRUE(race.CanDirve && race.RivalCanDrive);
    // 4.4 s have been used although the cars were handed over at 3.2 s, so the countdown costs
    // race time.
    EXPECT_NEAR(race.GetUsedTime(), 220 * 0.02f, 1e-3f) << "the clock started with the countdown";

    // Paused: no physics steps, the clock stands still.
    const float left = race.LeftTime;
    PauseDialog::Pause();
    Frames(30, 0.02);
    EXPECT_EQ(race.LeftTime, left);
    PauseDialog::UnPause();
    // A single step after the pause is enough to show that the clock goes on from where it stood.
    Steps(1);
    EXPECT_LT(race.LeftTime, left);
}

TEST_F(RaceFlow, OutcomesAndTheirMessages) {
    struct Case {
        const char* name;
        bool rivalFirst;
        bool timeOut;
        bool win;
        const char* message;
    };
    // The rows share one fixture, so each ends by clearing the race and loading the track again.
    // The winning row has no message to compare.
    for (Case c : {Case{"the player first", false, false, true, nullptr},
                   Case{"the rival first", true, false, false, "rivalFinishGame"},
                   Case{"the clock out with the rival home", true, true, false, "timeOver"}}) {
        SCOPED_TRACE(c.name);
        RaceState& race = RaceState::Instance();
        StartRace();
        Car* me = CarManager::Instance->MyCar.Get();
        ASSERT_NE(me, nullptr);
        ASSERT_FALSE(CarManager::Instance->RivalsCar.empty());
        BaseCar* rival = CarManager::Instance->RivalsCar[0].Get();
        Steps(5);
        if (c.rivalFirst) {
            race.CarFinished.Invoke(rival);
            // A rival at the line does not end the race; it goes on until the player finishes or
            // the time is up.
            EXPECT_TRUE(race.InMatch) << "the player still has to finish";
            EXPECT_EQ(Message(), LocalizeManager::Instance().Translate("rivalFinishGame", true));
        }
        if (c.timeOut) {
            // 0.01 s is less than one step, so the first of the three steps takes the clock below
            // zero and ends the race.
            race.LeftTime = 0.01f;
            Steps(3);
        } else {
            race.CarFinished.Invoke(me);
        }
        EXPECT_FALSE(race.InMatch);
        EXPECT_EQ(Outcome(), LocalizeManager::Instance().Translate(c.win ? "victory" : "lose"));
        // The last message of the race (the result screen covers it at once).
        if (c.message)
            EXPECT_EQ(GameUI::Instance->GameMessageText->text(),
                      LocalizeManager::Instance().Translate(c.message, true));
        if (c.timeOut) {
            // The clock stops after the step that crossed the limit, so the used time overshoots
            // by less than a step: 0.01 - 0.02 leaves -0.01, which makes 120.01 of 120.
            EXPECT_GT(race.GetUsedTime(), race.TotalTime);
            EXPECT_LT(race.GetUsedTime(), race.TotalTime + 0.02f + 1e-4f);
        }
        // A late finish changes nothing.
        race.CarFinished.Invoke(rival);
        EXPECT_EQ(Outcome(), LocalizeManager::Instance().Translate(c.win ? "victory" : "lose"));
        // The end of the race has also stopped the cameras, before anything is cleared.
        EXPECT_EQ(CameraManager::Instance->mCameraType, CameraType::None);
        game->ClearGame();
        // The check on the player's car comes a frame after ClearGame, when the objects removed by
        // it are gone.
        Frames(1);
        EXPECT_EQ(CarManager::Instance->MyCar.Get(), nullptr);
        LoadStadium(StadiumTrack{});
    }
}

TEST_F(RaceFlow, TheResultScreenAnimatesTheReplyAndATapLeadsBack) {
    GameResultUI* result = FinishFirst();
    ASSERT_NE(result, nullptr);
    // The reply comes at once; the animation waits for 4 s after opening, then 1.5 s.
    GameDataManager::Instance().GetCurrentPlayerCarData()->playerCarBaseData.MedalCount += 7;
    result->SetGhostFinishResult(150, true, true, false, std::nullopt, 320, 4);
    // The rank of 4 counts from 0 and is written as 5 at once, without waiting for the animation.
    EXPECT_EQ(result->rankingText->text(), "5");
    // Five seconds lie inside the wait of 4 + 1.5 s, so the gold still reads 0. Two more bring it
    // to 7 s, when the counters have reached their values.
    Frames(60 * 5, 1.0 / 60);
    EXPECT_EQ(result->RewardGoldText->text(), "0") << "not before 5.5 s";
    Frames(60 * 2, 1.0 / 60);
    EXPECT_EQ(result->RewardExpText->text(), "75 x 2");
    EXPECT_EQ(result->RewardGoldText->text(), "320");
    EXPECT_EQ(result->RewardMedalText->text(), "7");
    EXPECT_EQ(result->historyRecordText->text(), LocalizeManager::Instance().Translate("newRecord"));
    Frames(60 * 8, 1.0 / 60);
    ASSERT_TRUE(result->tapContinueBtn->activeInHierarchy()) << "the tap is offered once the bar is full";
    EXPECT_EQ(wayBack, "");
    // The handler behind the tap is called directly, so this test does not depend on where the
    // button lies.
    result->OnEndShowExp();
    Frames(2);
    EXPECT_EQ(wayBack, "ghost select, won") << "two cars: not the first upgrade";
    EXPECT_EQ(CarManager::Instance->MyCar.Get(), nullptr) << "the race is cleared";
}

// The screen object stays from race to race: the tap offered at the end of one race's result must
// not be there from the start of the next one's, when a tap is not taken yet.
TEST_F(RaceFlow, EachRacesResultOffersTheTapOnlyOnceItsAnimationEnds) {
    for (int race = 1; race <= 2; ++race) {
        SCOPED_TRACE(race);
        GameResultUI* result = FinishFirst();
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->tapContinueBtn->activeInHierarchy()) << "nothing to tap before the reply";
        result->SetNoResult();
        // Three seconds and the nine below make twelve, the same span as in EndWithoutReply.
        Frames(60 * 3, 1.0 / 60);
        EXPECT_FALSE(result->tapContinueBtn->activeInHierarchy()) << "nor during the animation";
        Frames(60 * 9, 1.0 / 60);
        ASSERT_TRUE(result->tapContinueBtn->activeInHierarchy());
        // Emptied in each round, so the second check cannot pass on the text left by the first.
        wayBack.clear();
        result->OnEndShowExp();
        Frames(2);
        EXPECT_EQ(wayBack, "ghost select, won");
        // Leaving the result clears the race, so the next round needs its track loaded again.
        LoadStadium(StadiumTrack{});
    }
}

// The free-coins video button stays pressable once the tap to continue (the whole screen) is
// offered: a press on it plays the video and does not leave the screen.
TEST_F(RaceFlow, TheVideoButtonLiesAboveTheTapToContinue) {
    int videos = 0;
    // The hook counts the calls instead of playing anything. The callback it receives is not run,
    // so no video ever counts as watched.
    GameResultUI::ShowRewardVideo = [&](std::function<void()>) { ++videos; };
    GameResultUI* result = FinishFirst();
    EndWithoutReply(result);
    ASSERT_TRUE(result->tapContinueBtn->activeInHierarchy());
    ASSERT_TRUE(result->FreeCoinsGO->activeInHierarchy()) << "no video watched today";
    engine::EventSystem* events = engine::EventSystem::current();
    ASSERT_NE(events, nullptr);
    // The press goes through the event system, so stacking matters: were the full-screen tap in
    // front, wayBack would be filled two lines further on.
    EXPECT_TRUE(events->Click(result->FreeCoinsGO.Get())) << "the button takes the press";
    Frames(2);
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(wayBack, "") << "still on the result screen";
    // Anywhere else the tap continues.
    EXPECT_EQ(events->ClickAt(engine::Vector2(640, 400)), result->tapContinueBtn.Get());
    Frames(2);
    EXPECT_EQ(wayBack, "ghost select, won");
    // The hook is static and its lambda refers to the local videos, which is gone after this test.
    // A later call through it would write to a dead variable.
    GameResultUI::ShowRewardVideo = nullptr;
}

// The next level's reward on the result screen: a wheel, spoiler or hood is drawn into the
// frame's render image from the part itself; the under-light shows its lamp; a decal group
// shows its first picture fitted into the item square; a track has no picture.
TEST_F(RaceFlow, TheRewardFrameShowsThePictureOfTheRewardedItem) {
    // The generator draws the parts into the render image, so it has to exist before the first
    // reward is shown.
    MeshToTextureGenerator::CreateInstance();
    GameResultUI* result = FinishFirst();
    ASSERT_NE(result, nullptr);
    const CarData& model = CarUtility::GetCarConfigByCarIndex(StockRecord().carIndex);
    // Names are compared without regard to case. The cast to unsigned char is needed because
    // std::tolower is undefined for negative values other than EOF.
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    struct Case {
        const char* what;
        uint8_t type;
        int32_t param;
        std::string part; // the model drawn, by name; empty: none
        bool underLight;
        bool decal;
        const char* caption;
    };
    // The second row's 0x100 + 10 is 266, whose low byte is 10, so it must give the same wheel as
    // the first. In the last row the caption still appears, as it depends on the type alone, but
    // no part is created.
    const Case cases[] = {
        {"wheel", 4, 10, ConfigFileManager::Instance().GetWheelConfigs().at(10).WheelModelName, false, false,
         "获得新轮胎"},
        // Only the low byte names the part.
        {"wheel, high bits set", 4, 0x100 + 10, ConfigFileManager::Instance().GetWheelConfigs().at(10).WheelModelName,
         false, false, "获得新轮胎"},
        {"spoiler", 5, 1, model.GetSpoilerConfig(1)->SpoilerModelName, false, false, "获得新尾翼"},
        {"hood", 8, 1, model.GetHoodConfig(1)->HoodModelName, false, false, "获得新引擎盖"},
        {"under-light", 9, 1, "", true, false, "获得新车底灯"},
        {"decal group", 11, 1, "", false, true, ""},
        {"track", 10, 2, "", false, false, ""},
        {"a wheel the table lacks", 4, 250, "", false, false, "获得新轮胎"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        result->ShowNewReward(GameReward{0, "", c.type, c.param});
        EXPECT_TRUE(result->RewardImage->gameObject().activeInHierarchy()) << "the frame shows";
        EXPECT_EQ(result->RewardText->text(), c.caption);
        if (c.part.empty()) {
            // The model lives just from ShowNewReward to the frame that draws it, so its presence
            // and name are checked before any frame runs.
            EXPECT_EQ(result->meshObjectForReward.Get(), nullptr);
        } else {
            ASSERT_NE(result->meshObjectForReward.Get(), nullptr);
            // The configured name need only occur within the object's name, since an instance may
            // carry additions to it.
            EXPECT_NE(lower(result->meshObjectForReward->name()).find(lower(c.part)), std::string::npos)
                << result->meshObjectForReward->name();
        }
        Frames(3);
        // Drawn: the part is gone and its picture is in the render image.
        EXPECT_EQ(result->meshObjectForReward.Get(), nullptr);
        // Two conditions count as drawn: the image is visible, and a render texture is attached to
        // it. A visible image without a picture would not pass.
        const bool drawn = result->RenderTextureImage->gameObject().activeInHierarchy() &&
                           MeshToTextureGenerator::ImageRenderTexture(result->RenderTextureImage.Get());
        EXPECT_EQ(drawn, !c.part.empty());
        EXPECT_EQ(result->UnderLightGo->activeInHierarchy(), c.underLight);
        EXPECT_EQ(result->itemImage->gameObject().activeInHierarchy(), c.decal);
        if (c.decal) {
            const auto picture = DecalUtility::LoadDecalPicture(c.param, 0);
            ASSERT_NE(picture, nullptr);
            // The two pointers have different types, so the picture is converted to the shared
            // Asset base before they are compared.
            EXPECT_EQ(result->itemImage->texture().get(), static_cast<engine::Asset*>(picture.get()))
                << "the group's first picture";
            const engine::Vector2 size = result->itemImage->rectTransform()->sizeDelta();
            const engine::Vector2 fitted =
                GameResultUI::FitIntoSquare(DecalUtility::GetDecalApsect(c.param, 0), result->itemImageSize);
            EXPECT_NEAR(size.x, fitted.x, 1e-3f);
            EXPECT_NEAR(size.y, fitted.y, 1e-3f);
            EXPECT_NEAR(std::max(size.x, size.y), result->itemImageSize, 1e-3f) << "the longer side fills the square";
        }
    }
    // No reward (past the table's end): nothing is shown.
    result->ShowNewReward(std::nullopt);
    EXPECT_FALSE(result->RewardImage->gameObject().activeInHierarchy());
}

TEST(GameResultUIFit, APictureKeepsItsAspectInsideTheSquare) {
    struct Case {
        float aspect, w, h;
    };
    // The aspect is width over height, and the longer side takes the full 100: 2 gives 100 by 50,
    // 0.5 gives 50 by 100. An aspect of 0 falls back to the whole square, which avoids a division
    // by zero.
    for (const Case c : {Case{2, 100, 50}, Case{0.5f, 50, 100}, Case{1, 100, 100}, Case{0, 100, 100}}) {
        const engine::Vector2 size = GameResultUI::FitIntoSquare(c.aspect, 100);
        EXPECT_FLOAT_EQ(size.x, c.w) << c.aspect;
        EXPECT_FLOAT_EQ(size.y, c.h) << c.aspect;
    }
}

TEST_F(RaceFlow, ARefusedReplyStillEndsTheResultScreenWithTheRacesOutcome) {
    // The reply brings no outcome here, so the "won" below can come only from the race itself, in
    // which the player's finish was the first.
    EndWithoutReply(FinishFirst());
    GameResultUI::Instance->OnEndShowExp();
    Frames(2);
    EXPECT_EQ(wayBack, "ghost select, won");
}

TEST_F(RaceFlow, LeavingThroughThePauseDialogClearsTheRaceAfterTheFade) {
    StartRace();
    // 200 steps are 4 s, past go at step 160, so the race is left while the player is driving.
    Steps(200);
    GameUI* screen = GameUI::Instance;
    ASSERT_NE(screen->pauseDialog.Get(), nullptr);
    screen->pauseDialog->Show();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    screen->pauseDialog->Exit();
    // Leaving has two stages. The match ends and the camera stops at once, while the cars stay
    // until the fade is over.
    EXPECT_FALSE(RaceState::Instance().InMatch);
    EXPECT_EQ(CameraManager::Instance->mCameraType, CameraType::None);
    // Two seconds fall short of the 3 s fade and the next two pass it. The fade cannot use scaled
    // time, which stands still at a time scale of 0.
    Frames(60 * 2, 1.0 / 60);
    EXPECT_EQ(wayBack, "") << "the fade runs 3 s of real time with time stopped";
    EXPECT_NE(CarManager::Instance->MyCar.Get(), nullptr);
    Frames(60 * 2, 1.0 / 60);
    EXPECT_EQ(wayBack, "ghost select, lost");
    EXPECT_EQ(CarManager::Instance->MyCar.Get(), nullptr);
    EXPECT_TRUE(CarManager::Instance->allCreatedCars.empty());
    EXPECT_TRUE(NPCCarManager::Instance->GetAllNpcCars().empty()) << "the traffic is gone";
    EXPECT_EQ(levels->currentLevel.Get(), nullptr);
    // The camera must be detached before the cars are destroyed, because destroying a parent
    // destroys its children too.
    EXPECT_EQ(CameraManager::Instance->GetCamera()->transform().parent(), nullptr) << "the camera rides in no car";
    // The pause set the scale to 0; leaving has to restore it, or whatever comes next would not
    // move.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(GameResultUI::Instance && GameResultUI::Instance->gameObject().activeInHierarchy())
        << "no result screen: no finish was sent";
}

} // namespace

namespace {

TEST_F(RaceFlow, AStartTicketLoadsItsTrackBehindTheLoadingScreenAndTheCarsRollThroughTheCountdown) {
    notStarted = GameManager::RaceNotStarted.Subscribe([this] { refused = true; });
    // The fifth value selects the track: 0 exists here, and the test of the missing track passes
    // 999 in the same place.
    game->StartGhostPKGame(StartGameServerData{1, 0, 42, 1, 0, 7});
    RaceState& race = RaceState::Instance();
    bool loadingShown = false;
    // The wait is bounded at 900 frames, 18 s of game time. It ends early on a start or a refusal,
    // so a failed load does not use up the whole wait.
    for (int frame = 0; frame < 60 * 15 && !race.InMatch && !refused; ++frame) {
        Frames(1, 0.02);
        // The flag holds once it is set, because the loading screen may have closed again by the
        // time the match begins.
        loadingShown = loadingShown || (LoadingUI::Instance && LoadingUI::Instance->gameObject().activeInHierarchy());
    }
    // A refusal is checked first, since it comes with the loader's own error text. The next check
    // covers a load that never ended.
    ASSERT_FALSE(refused) << levels->LoadError;
    ASSERT_TRUE(race.InMatch) << "loaded " << levels->IsCurrentLevelLoaded << " progress "
                              << levels->GetLevelLoadingProgress() << " loading "
                              << (LoadingUI::Instance ? LoadingUI::Instance->gameObject().activeInHierarchy() : -1)
                              << " time " << engine::Time::time();
    EXPECT_TRUE(loadingShown) << "the versus screen covers the load";
    EXPECT_TRUE(GameUI::Instance->gameObject().activeInHierarchy());
    ASSERT_NE(LevelInfo::Instance.Get(), nullptr);
    EXPECT_EQ(CameraManager::Instance->GetCamera()->farClipPlane(), LevelInfo::Instance->ViewDistance);
    EXPECT_EQ(CameraManager::Instance->mCameraType, CameraType::FixedFollowCamera) << "the chase camera follows";
    const LevelData& row = *GameDataManager::Instance().CurrentLevelData;
    EXPECT_EQ(race.TotalTime, row.Time);
    // The computer drives both cars through the countdown: they roll when the player gets them.
    Steps(155);
    Car* me = CarManager::Instance->MyCar.Get();
    ASSERT_NE(me, nullptr);
    ASSERT_FALSE(CarManager::Instance->RivalsCar.empty());
    EXPECT_TRUE(race.IsGuideDrive);
    EXPECT_NEAR(me->SpeedKMPH(), 80.0f, 3.0f);
    EXPECT_EQ(me->CurrentGear, 3);
    EXPECT_NEAR(CarManager::Instance->RivalsCar[0]->SpeedKMPH(), 80.0f, 3.0f);
}

TEST_F(RaceFlow, ATicketForATrackThatDoesNotExistShowsTheMessageAndGoesBack) {
    notStarted = GameManager::RaceNotStarted.Subscribe([this] { refused = true; });
    // Copied by value, so the comparison below sees whether the failed start changed anything in
    // the player's data.
    const PlayerData before = *GameDataManager::Instance().MyPlayer;
    game->StartGhostPKGame(StartGameServerData{1, 0, 42, 1, 999, 7});
    Frames(2);
    // The refusal is reported through RaceNotStarted within two frames, with no match begun in
    // between.
    EXPECT_TRUE(refused) << "the menus take the front end back";
    EXPECT_FALSE(RaceState::Instance().InMatch);
    EXPECT_EQ(*GameDataManager::Instance().MyPlayer, before);
    auto* lines = MessageTextManager::Instance.Get();
    ASSERT_NE(lines, nullptr);
    // The list must hold a line before back() may be called on it.
    ASSERT_FALSE(lines->allShowedMsg.empty());
    EXPECT_EQ(lines->allShowedMsg.back().first->GetComponent<engine::Text>()->text(), "无法开始游戏");
}

TEST_F(RaceFlow, TheFirstPossibleUpgradeLeadsToTheMainMenu) {
    PlayerData& player = *GameDataManager::Instance().MyPlayer;
    // One car, plenty of gold and upgrade level 0 set up the first-upgrade case. Whether it
    // applies also depends on the loaded prices, so the test skips itself when
    // IsFirstCanUpgradeCar says no.
    player.OwnCars.resize(1);
    player.Gold = 1000000;
    player.OwnCars[0].playerCarBaseData.PowerAndHandleLevel = 0;
    if (!CarUtility::IsFirstCanUpgradeCar()) GTEST_SKIP() << "the economy allows no first upgrade for this car";
    // The same win as in the other tests, yet the way back differs: the possible upgrade takes
    // precedence over the ghost select.
    EndWithoutReply(FinishFirst());
    GameResultUI::Instance->OnEndShowExp();
    Frames(2);
    EXPECT_EQ(wayBack, "main menu");
}

} // namespace
