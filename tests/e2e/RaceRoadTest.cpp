// Races driven the way a player drives them: the start request against the stand-in server,
// the track behind the loading screen, a small driver that only moves the steering axis and
// the brake button, the result screen read off the screen and left with a tap on its button.
#include "tests/e2e/EndToEndFixture.h"
#include "tests/e2e/RouteDriver.h"

#include "game/data/CommonUtility.h"
#include "game/data/RewardType.h"
#include "game/frame/Utility.h"
#include "game/race/CameraManager.h"
#include "game/race/GameUI.h"
#include "game/race/PauseDialog.h"
#include "game/track/NPCCarManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace DevAroridi;
namespace srv = streetrace::server;

namespace {

// Every row of the track table, read once when the tests are listed.
std::vector<int> TrackRows() {
    engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
    ConfigFileManager& configs = ConfigFileManager::Instance();
    const size_t count = configs.GetStandardLevelConfigs().size();
    configs.Clear();
    std::vector<int> rows;
    for (size_t i = 0; i < count; ++i) rows.push_back(static_cast<int>(i));
    return rows;
}

class RaceRoad : public streetrace_e2e::EndToEnd {
protected:
    // What the player's car and the rival's run are before the races.
    struct Garage {
        uint8_t ghostLevel = 2;  // from 2 up the rival replays its record's pace
        uint32_t experience = 0; // towards the next level
        float rivalTime = 1000;  // the rival's record on every track, seconds
    };
    // The result screen as the player reads it once the tap is offered.
    struct ResultShown {
        std::string outcome, exp, gold, fans, level;
    };

    void SetUp() override {
        EndToEnd::SetUp();
        // This player has been through the guides: the first race's how-to-play guide (it would
        // pause the race) and the menus' rookie steps (their overlay would cover the screens
        // these tests tap, as the races start here from the request rather than its button).
        engine::StoredSettings::SetInt(PlayGuideUI::HowToPlayGuideKey, 1);
        for (int step = 0; step < 6; ++step) PlayGuideUI::SetDoneStepGuide(step);
    }
    void TearDown() override {
        engine::Input::ClearAxisRaw("Horizontal");
        engine::Input::InjectButton("Brake", false);
        EndToEnd::TearDown();
    }

    static CarBaseData Stock(uint8_t level = 0) {
        CarBaseData car;
        car.carIndex = 0;
        car.GhostLevel = level;
        return car;
    }

    // Logs in, then the server gives the player one car owning every track, and a rival with a
    // run on every track; the client reads the player back.
    void GiveGarage(const Garage& garage) {
        StartGame();
        ASSERT_TRUE(StepUntil(FrontEndOpen));
        me = NetManager::Instance->loginKey.PlayerID;
        PlayerCarData car;
        car.playerCarBaseData = Stock(garage.ghostLevel);
        car.playerCarBaseData.IsAT = true; // the automatic gearbox
        car.NextGhostLevelEXP = garage.experience;
        std::vector<int> tracks;
        for (size_t i = 0; i < ConfigFileManager::Instance().GetStandardLevelConfigs().size(); ++i) {
            car.OwnedRacingTrack.push_back(static_cast<uint8_t>(i));
            tracks.push_back(static_cast<int>(i));
        }
        PlayerCarData rivalCar;
        rivalCar.playerCarBaseData = Stock(garage.ghostLevel);
        ASSERT_NO_FATAL_FAILURE(GiveCarAndRival(car, rivalCar, tracks, garage.rivalTime, rival));
    }
    static const PlayerCarData& MyCarData() { return GameDataManager::Instance().MyPlayer->OwnCars.at(0); }
    static CarBaseData RivalCar() { return Stock(MyCarData().playerCarBaseData.GhostLevel); }

    // As the ghost selection leaves it: the rival's car, then the start request (111); true
    // once the race is on the road.
    bool StartRace(int track) {
        GameDataManager::Instance().CurrentGhostPlayerCarData = RivalCar();
        if (!NetHelper::RequestStartGhostPK(rival, 0, static_cast<uint16_t>(track))) return false;
        return StepUntil([] { return RaceState::Instance().InMatch; }, 3000);
    }

    static ResultShown ReadResult() {
        const GameResultUI& r = *GameResultUI::Instance;
        return {r.WinOrLoseText->text(), r.RewardExpText->text(), r.RewardGoldText->text(), r.RewardMedalText->text(),
                r.GhostLevelText->text()};
    }

    uint32_t me = 0;
    uint32_t rival = 0;
};

// What the server stored after a race, against what the player saw on the result screen.
void ExpectStoredAsShown(const PlayerData& before, const PlayerData& after, const std::string& shownExp,
                         const std::string& shownGold, const std::string& shownFans, const std::string& shownLevel) {
    const PlayerCarData& was = before.OwnCars.at(0);
    const PlayerCarData& is = after.OwnCars.at(0);
    const GamePlayServerConfig& rules = ConfigFileManager::Instance().GetGamePlayConfig();
    // "75 x 2" is 150 won with a video's double experience.
    const bool doubled = shownExp.find(" x 2") != std::string::npos;
    const uint32_t exp = static_cast<uint32_t>(std::stoul(shownExp)) * (doubled ? 2 : 1);
    // The levels reached on the way: each takes its need and gives its reward row.
    const int from = was.playerCarBaseData.GhostLevel;
    const int to = is.playerCarBaseData.GhostLevel;
    ASSERT_GE(to, from);
    uint32_t need = 0;
    uint64_t rewardGold = 0;
    int rewardFuel = 0;
    for (int level = from; level < to; ++level) {
        need += static_cast<uint32_t>(CommonUtility::GetGhostNextLevelExp(level, rules));
        if (const auto reward = CommonUtility::GetGhostReward(level + 1)) {
            if (reward->RewardType == static_cast<uint8_t>(RewardType::Gold)) rewardGold += reward->RewardParam;
            if (reward->RewardType == static_cast<uint8_t>(RewardType::Fuel)) rewardFuel += reward->RewardParam;
        }
    }
    EXPECT_EQ(is.NextGhostLevelEXP + need, was.NextGhostLevelEXP + exp) << "the experience shown is what was stored";
    EXPECT_EQ(shownLevel, std::to_string(to + 1)) << "the level shown is the stored one";
    // Achievements won in the race (the first win, a distance) pay their coins on their own request.
    uint64_t achievementGold = 0;
    const auto& achievements = ConfigFileManager::Instance().GetAchievementConfigs();
    for (const uint8_t type : after.achievements)
        if (std::find(before.achievements.begin(), before.achievements.end(), type) == before.achievements.end())
            achievementGold += static_cast<uint64_t>(std::max(0, achievements.at(type).RewardCoin));
    EXPECT_EQ(after.Gold, before.Gold + std::stoul(shownGold) + rewardGold + achievementGold)
        << "the gold shown is what was stored";
    EXPECT_EQ(is.playerCarBaseData.MedalCount, was.playerCarBaseData.MedalCount + std::stoul(shownFans));
    const int cost = CommonUtility::GetFuelCostForGame(was.playerCarBaseData, rules);
    EXPECT_GT(cost, 0);
    EXPECT_EQ(after.Fuel, before.Fuel - cost + rewardFuel) << "the race's fuel, once";
}

// One race on a track row, won against a slow rival: the result screen's numbers are what the
// server stored, and its tap leads back to the front end.
class RaceOnTrack : public RaceRoad, public ::testing::WithParamInterface<int> {};

TEST_P(RaceOnTrack, IsWonAndTheResultScreenShowsWhatTheServerStored) {
    const int track = GetParam();
    Garage garage;
    // One short of the next level: the win's experience takes the car up a level.
    garage.experience = static_cast<uint32_t>(
        CommonUtility::GetGhostNextLevelExp(garage.ghostLevel, ConfigFileManager::Instance().GetGamePlayConfig()) - 1);
    ASSERT_NO_FATAL_FAILURE(GiveGarage(garage));
    const PlayerData before = *GameDataManager::Instance().MyPlayer;
    ASSERT_TRUE(StartRace(track)) << (LevelManager::Instance ? LevelManager::Instance->LoadError : "");
    ASSERT_EQ(GameManager::Instance->CurrentStartGameServerData.ghostPKSceneIndex, track);
    streetrace_e2e::RouteDriver{}.DriveToTheEnd();
    RaceState& race = RaceState::Instance();
    ASSERT_FALSE(race.InMatch) << "the race ended";
    ASSERT_GT(race.LeftTime, 0) << "finished in time; " << MyCarAI::Instance->currentProgressDistance << " m of "
                                << race.GameEndDistance;
    EXPECT_FALSE(GameManager::Instance->rivalFinishedGame);
    GameResultUI* result = GameResultUI::Instance;
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->WinOrLoseText->gameObject().activeInHierarchy());
    EXPECT_EQ(result->WinOrLoseText->text(), LocalizeManager::Instance().Translate("victory"));

    ASSERT_TRUE(StepUntil([&] { return result->tapContinueBtn && result->tapContinueBtn->activeInHierarchy(); }, 3000));
    const ResultShown shown = ReadResult();
    std::string used;
    Utility::FormatTime(race.GetUsedTime(), used);
    EXPECT_EQ(result->UsedTimeText->text(), used);
    EXPECT_EQ(result->historyRecordText->text(), LocalizeManager::Instance().Translate("newRecord"))
        << "the first finish on the track";
    const bool toMenu = CarUtility::IsFirstCanUpgradeCar();
    Tap(result->tapContinueBtn.Get());
    ASSERT_TRUE(StepUntil(
        [&] {
            return StartGameUI::Instance && StartGameUI::Instance->gameObject().activeInHierarchy() &&
                   StartGameUI::Instance->currentUIType ==
                       (toMenu ? StartGameUIType::ModeSelect : StartGameUIType::GhostSelect);
        },
        200))
        << "the tap leads back to the front end";
    EXPECT_EQ(CarManager::Instance->MyCar.Get(), nullptr) << "the race is cleared";

    ASSERT_TRUE(StepUntil([] { return !NetManager::Instance->isWaitingServerResponse; }));
    PauseServer();
    const PlayerData after = *store->LoadPlayerData(me);
    EXPECT_EQ(after, *GameDataManager::Instance().MyPlayer) << "the client holds what the server stored";
    EXPECT_GT(after.OwnCars.at(0).playerCarBaseData.GhostLevel, before.OwnCars.at(0).playerCarBaseData.GhostLevel);
    ExpectStoredAsShown(before, after, shown.exp, shown.gold, shown.fans, shown.level);
    EXPECT_GT(std::stoul(shown.gold), 0u) << "a win pays";
    const auto best = after.OwnCars.at(0).PlayerTrackRecordMap.find(static_cast<uint16_t>(track));
    ASSERT_NE(best, after.OwnCars.at(0).PlayerTrackRecordMap.end());
    std::string stored;
    Utility::FormatTime(best->second.bestUsedTime, stored);
    EXPECT_EQ(stored, used) << "the best time stored is the time shown";
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, RaceOnTrack, ::testing::ValuesIn(TrackRows()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Row" + std::to_string(info.param); });

// Two races in a row: a win on the first track, then, back on ghost selection, a loss on the
// shortest track where the player holds the brake until the clock runs out; nothing of the
// first race is left, and each result screen shows what the server stored.
TEST_F(RaceRoad, TwoRacesInARowAWinThenALossWhenTheClockRunsOut) {
    ASSERT_NO_FATAL_FAILURE(GiveGarage(Garage{}));
    const auto& tracks = ConfigFileManager::Instance().GetStandardLevelConfigs();
    const int shortest =
        static_cast<int>(std::min_element(tracks.begin(), tracks.end(),
                                          [](const LevelData& a, const LevelData& b) { return a.Time < b.Time; }) -
                         tracks.begin());
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "the win" : "the loss");
        const PlayerData before = *GameDataManager::Instance().MyPlayer;
        ASSERT_TRUE(StartRace(win ? 0 : shortest));
        EXPECT_EQ(CarManager::Instance->allCreatedCars.size(), 2u) << "the player's car and the rival only";
        streetrace_e2e::RouteDriver{.holdBrake = !win}.DriveToTheEnd();
        RaceState& race = RaceState::Instance();
        ASSERT_FALSE(race.InMatch);
        EXPECT_FALSE(GameManager::Instance->rivalFinishedGame) << "the rival is slow";
        if (win) {
            ASSERT_GT(race.LeftTime, 0) << "the player finished";
        } else {
            // Time over at the first step that begins with less than nothing left.
            EXPECT_GT(race.GetUsedTime(), race.TotalTime);
            EXPECT_LE(race.GetUsedTime(), race.TotalTime + 0.02f + 1e-3f);
            EXPECT_EQ(GameUI::Instance->GameMessageText->text(),
                      LocalizeManager::Instance().Translate("timeOver", true));
        }
        GameResultUI* result = GameResultUI::Instance;
        EXPECT_EQ(result->WinOrLoseText->text(), LocalizeManager::Instance().Translate(win ? "victory" : "lose"));
        EXPECT_FALSE(result->tapContinueBtn->activeInHierarchy()) << "no tap offered before the rewards";
        ASSERT_TRUE(
            StepUntil([&] { return result->tapContinueBtn && result->tapContinueBtn->activeInHierarchy(); }, 3000));
        const ResultShown shown = ReadResult();
        Tap(result->tapContinueBtn.Get());
        ASSERT_TRUE(StepUntil(
            [] {
                return StartGameUI::Instance && StartGameUI::Instance->gameObject().activeInHierarchy() &&
                       CarManager::Instance->allCreatedCars.empty();
            },
            200))
            << "front end " << (StartGameUI::Instance && StartGameUI::Instance->gameObject().activeInHierarchy())
            << ", cars " << CarManager::Instance->allCreatedCars.size() << ", result screen "
            << result->gameObject().activeInHierarchy();
        ASSERT_TRUE(StepUntil([] { return !NetManager::Instance->isWaitingServerResponse; }));
        PauseServer();
        const PlayerData after = *store->LoadPlayerData(me);
        // The economy's reward for the outcome at these levels (a loss pays half and no fans),
        // read while the server waits: the economy keeps one shared record.
        const uint8_t level = before.OwnCars.at(0).playerCarBaseData.GhostLevel;
        const auto earned = CommonUtility::GetGameFinishReward(
            win, level, 0, level, 0, ConfigFileManager::Instance().GetMatchExpAndGoldReward());
        EXPECT_EQ(shown.exp, std::to_string(earned.addExp));
        EXPECT_EQ(shown.gold, std::to_string(earned.addGold));
        EXPECT_EQ(shown.fans, std::to_string(earned.addFansCount));
        ResumeServer();
        EXPECT_EQ(after, *GameDataManager::Instance().MyPlayer);
        ExpectStoredAsShown(before, after, shown.exp, shown.gold, shown.fans, shown.level);
        // Only a finish is a run: the time-out leaves no best time on its track.
        EXPECT_EQ(after.OwnCars.at(0).PlayerTrackRecordMap.count(static_cast<uint16_t>(win ? 0 : shortest)),
                  win ? 1u : 0u);
    }
}

// Leaving through the pause dialog: taps on the pause button and its exit; after the fade of
// real time the race is gone and ghost selection is open, and no finish request reached the
// server (the start's ticket is still open there and nothing was paid).
TEST_F(RaceRoad, LeavingThroughThePauseDialogSendsNoFinishAndLandsOnGhostSelection) {
    ASSERT_NO_FATAL_FAILURE(GiveGarage(Garage{}));
    const PlayerData before = *GameDataManager::Instance().MyPlayer;
    ASSERT_TRUE(StartRace(0));
    const StartGameServerData ticket = GameManager::Instance->CurrentStartGameServerData;
    streetrace_e2e::RouteDriver{.maxSteps = 50 * 8}.DriveToTheEnd();
    ASSERT_TRUE(RaceState::Instance().InMatch);
    GameUI* screen = GameUI::Instance;
    ASSERT_NE(screen, nullptr);
    Tap(UIManager::FindUIByName("PauseButton", &screen->gameObject()));
    ASSERT_TRUE(screen->pauseDialog->gameObject().activeInHierarchy());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const float left = RaceState::Instance().LeftTime;
    Frames(30);
    EXPECT_EQ(RaceState::Instance().LeftTime, left) << "the clock stands still";
    Tap(UIManager::FindUIByName("ExitGame", &screen->pauseDialog->gameObject()));
    EXPECT_FALSE(RaceState::Instance().InMatch);

    // The fade takes 3 s of real time; the race is still there until it has ended.
    Frames(60 * 2);
    EXPECT_NE(CarManager::Instance->MyCar.Get(), nullptr);
    auto ghostSelectOpen = [] {
        return StartGameUI::Instance && StartGameUI::Instance->gameObject().activeInHierarchy() &&
               StartGameUI::Instance->currentUIType == StartGameUIType::GhostSelect;
    };
    EXPECT_FALSE(ghostSelectOpen());
    ASSERT_TRUE(StepUntil(ghostSelectOpen, 200));
    EXPECT_TRUE(CarManager::Instance->allCreatedCars.empty()) << "the cars are gone";
    EXPECT_EQ(CarManager::Instance->MyCar.Get(), nullptr);
    EXPECT_TRUE(NPCCarManager::Instance->GetAllNpcCars().empty()) << "the traffic is gone";
    EXPECT_EQ(LevelManager::Instance->currentLevel.Get(), nullptr) << "the level root is gone";
    EXPECT_EQ(CameraManager::Instance->mCameraType, CameraType::None);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(GameResultUI::Instance && GameResultUI::Instance->gameObject().activeInHierarchy());

    // Ghost selection asks for its list; once that is in, the server has seen all there was.
    ASSERT_TRUE(StepUntil([] { return !NetManager::Instance->isWaitingServerResponse; }));
    PauseServer();
    const std::optional<StartGameServerData> open = store->FindMatch(me);
    ASSERT_TRUE(open.has_value()) << "a finish request would have settled the ticket";
    EXPECT_EQ(*open, ticket);
    const PlayerData after = *store->LoadPlayerData(me);
    EXPECT_EQ(after.Gold, before.Gold);
    EXPECT_EQ(after.OwnCars.at(0).NextGhostLevelEXP, before.OwnCars.at(0).NextGhostLevelEXP);
    EXPECT_TRUE(after.OwnCars.at(0).PlayerTrackRecordMap.empty()) << "no run recorded";
    EXPECT_EQ(after.Fuel,
              before.Fuel - CommonUtility::GetFuelCostForGame(before.OwnCars.at(0).playerCarBaseData,
                                                              ConfigFileManager::Instance().GetGamePlayConfig()))
        << "only the start's fuel";
}

} // namespace
