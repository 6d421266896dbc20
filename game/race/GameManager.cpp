/*
 * Drives a race through its stages and writes the shared RaceState that the cars and screens read.
 * StartGhostPKGame starts a coroutine that loads the track and then calls BeginRace, which sets up
 * the countdown, distances, cars and clock in a fixed order. After that FixedUpdate runs the
 * clock, and finish events or a timeout lead to EndGame. InMatch is the gate for the whole flow:
 * once it is cleared, the clock stops and later finishes have no effect. A start that fails goes
 * through CannotStart, which undoes whatever was already set up.
 */
#include "game/race/GameManager.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/SoundManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/net/NetHelper.h"
#include "game/race/CameraManager.h"
#include "game/race/CarPlayerNameUI.h"
#include "game/race/GameMessageManager.h"
#include "game/race/GameResultUI.h"
#include "game/race/GameUI.h"
#include "game/race/InputManager.h"
#include "game/race/LevelManager.h"
#include "game/track/BaseCarAI.h"
#include "game/track/CarCheckPoint.h"
#include "game/track/CheckPoint.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrafficSignalManager.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/EffectManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <stdexcept>
#include <string>

namespace DevAroridi {

engine::SingleInstance<GameManager> GameManager::Instance;
engine::Event<> GameManager::RaceStarting;
engine::Event<> GameManager::RaceNotStarted;
engine::Event<> GameManager::FirstRaceGuide;

namespace {
// Looked up on each use rather than cached, since the car is made and cleared with each race. Null
// when there is no car manager or no car yet.
Car* PlayerCar() {
    CarManager* cars = CarManager::Instance;
    return cars ? cars->MyCar.Get() : nullptr;
}
} // namespace

// The accessors below read the shared state directly. No copy is kept here that could fall out of
// step with what the cars see.
RaceState& GameManager::State() { return RaceState::Instance(); }
MatchType GameManager::CurrentMatchType() const { return State().CurrentMatchType; }
bool GameManager::InMatch() const { return State().InMatch; }
float GameManager::LeftTime() const { return State().LeftTime; }
float GameManager::TotalTime() const { return State().TotalTime; }
float GameManager::GameStartDistance() const { return State().GameStartDistance; }
float GameManager::GameEndDistance() const { return State().GameEndDistance; }
float GameManager::GetMeterToGoal() const { return State().GetMeterToGoal(); }
float GameManager::GetUsedTime() const { return State().GetUsedTime(); }
int GameManager::GetStartType() const { return State().startType; }

void GameManager::Start() {
    State().CarFinished.Subscribe(this, [this](BaseCar* car) { OnCarFinishGame(car); });
    if (CarManager* cars = CarManager::Instance) {
        // The camera and sky are set from this event because they need the player's car, which
        // does not exist until CreateCars runs in BeginRace.
        cars->MyCarCreated.Subscribe(this, [](Car*) {
            if (CameraManager* cameras = CameraManager::Instance) cameras->SetCarCamera(CameraType::FixedFollowCamera);
            if (LevelManager* levels = LevelManager::Instance) levels->UpdateSky();
        });
        cars->RivalCreated.Subscribe(this, [](Car* rival, const std::string& name, int nameType) {
            if (rival) CarPlayerNameUI::Attach(*rival, name, nameType);
        });
    } else {
        engine::Log::Error("GameManager: there is no car manager to race with");
    }
    // The lambdas below may hold this reference because the instance is a function static that
    // outlives them.
    GameMessageManager& messages = GameMessageManager::Instance();
    MyCarAI::LeftDistanceShown.Subscribe(
        this, [&messages](int distance, bool metres) { messages.ShowLeftDistance(distance, metres); });
    MyCarAI::ReverseDriveMessage.Subscribe(this, [&messages] { messages.ShowReverseDriveMessage(); });
    MyCarAI::DriftDistanceMessage.Subscribe(this,
                                            [&messages](int metres) { messages.ShowDriftDistanceMessage(metres); });
    MyCarAI::ReverseWarning.Subscribe(this, [](bool on) {
        if (GameUI* ui = GameUI::Instance) ui->ShowReverseWaring(on);
    });
}

void GameManager::StartGhostPKGame(const StartGameServerData& ticket) {
    // The ticket is stored first, as EndGame sends it back with the finish request long after this
    // call has returned.
    CurrentStartGameServerData = ticket;
    State().CurrentMatchType = MatchType::GhostPK;
    RaceStarting.Invoke();
    StartCoroutine(GhostPKGameRoutine(ticket.ghostPKSceneIndex));
}

engine::Routine GameManager::GhostPKGameRoutine(uint16_t track) {
    GameDataManager& data = GameDataManager::Instance();
    try {
        data.InitCurrentGhostPKData(track);
    } catch (const std::out_of_range& e) {
        CannotStart(e.what());
        co_return;
    }
    LevelManager* levels = LevelManager::Instance;
    if (!levels) {
        CannotStart("there is no level manager");
        co_return;
    }
    // A copy, kept in the coroutine's frame, so the row stays valid across the waits below even if
    // the current level data changes.
    const LevelData row = *data.CurrentLevelData;
    levels->LoadLevel(row.SceneIndex, row);
    // Checks once per frame. Failure is tested before waiting, so a load that fails at once is
    // reported without losing a frame.
    while (!levels->IsCurrentLevelLoaded) {
        if (levels->IsCurrentLevelFailed) {
            CannotStart(levels->LoadError);
            co_return;
        }
        co_await engine::NextFrame();
    }
    if (UIManager* ui = UIManager::Instance) ui->OnCompleteLoadLevel();
    BeginRace();
}

void GameManager::BeginRace() {
    // All in one frame: the clock starts in the frame the countdown starts.
    State().startType = 0;
    // startType must be set before this call, which reads it to decide who may move during the
    // countdown.
    StartCountDown();
    InitRacingDistances();
    if (CarManager* cars = CarManager::Instance) cars->CreateCars();
    // The countdown is already running here, so a missing car must go through CannotStart, which
    // stops it. StartGame comes after this check because it resets the car's checkpoint tracker
    // and starts the clock.
    if (!PlayerCar()) {
        CannotStart("the player's car could not be made");
        return;
    }
    StartGame();
    if (NPCCarManager* traffic = NPCCarManager::Instance) traffic->GenerateAllNPCCars();
}

void GameManager::CannotStart(const std::string& why) {
    engine::Log::Error("The race cannot start: " + why);
    // Coroutines stop first, otherwise a running countdown could still give the go after the race
    // was abandoned. The camera is then released before ClearGame removes the car it may be riding
    // on, and the listeners are told last, when the state is clean again.
    StopAllCoroutines();
    State().InMatch = false;
    if (CameraManager* cameras = CameraManager::Instance) {
        cameras->StopCamera();
        cameras->ResetCameraParent();
    }
    if (InputManager* input = InputManager::Instance) input->DisableInput();
    ClearGame();
    State().Reset();
    if (MessageTextManager* lines = MessageTextManager::Instance) lines->ShowErrorMessage("无法开始游戏");
    if (UIManager* ui = UIManager::Instance) ui->ShowUI(UIType::StartUI);
    RaceNotStarted.Invoke();
}

void GameManager::StartCountDown() {
    RaceState& race = State();
    // Every flag is cleared first, so nothing carries over from the last race. Type 0 guides both
    // cars during the countdown, type 1 lets only the player drive, type 2 lets both drive, and
    // any other value holds both until "go".
    race.IsGuideDrive = race.IsRivalGuideDrive = race.CanDirve = race.RivalCanDrive = false;
    switch (race.startType) {
    case 0: race.IsGuideDrive = race.IsRivalGuideDrive = true; break;
    case 1: race.CanDirve = true; break;
    case 2: race.CanDirve = race.RivalCanDrive = true; break;
    default: break;
    }
    StartCoroutine(CountDownRoutine, UpdateCountDownToDrive());
}

engine::Routine GameManager::UpdateCountDownToDrive() {
    auto show = [](const std::string& text, bool on) {
        if (GameUI* ui = GameUI::Instance) ui->ShowCountDownMessage(text, on);
    };
    // Each mark is timed from the countdown's start, so frame rounding does not add up over
    // the four waits (a millisecond of slack for a frame time that is not exact in floating point).
    const double start = engine::Time::time();
    auto at = [start](double seconds) {
        return engine::WaitUntil([start, seconds] { return engine::Time::time() >= start + seconds - 1e-3; });
    };
    // Timeline from the start: "3" at 0.2 s, "2" at 1.2, "1" at 2.2, "go" at 3.2, and the text is
    // cleared at 4.2.
    show("", false);
    co_await at(0.2);
    for (int n = 3; n >= 1; --n) {
        show(std::to_string(n), true);
        SoundPlayer::PlayRaceCountdown1Sound();
        co_await at(0.2 + (4 - n));
    }
    show(LocalizeManager::Instance().Translate("go", true), true);
    SoundPlayer::PlayRaceCountdown2Sound();
    RaceState& race = State();
    // From "go" on both cars drive themselves, whichever startType was used for the countdown.
    race.IsGuideDrive = race.IsRivalGuideDrive = false;
    race.CanDirve = race.RivalCanDrive = true;
    if (Car* car = PlayerCar()) car->EnableMove(true);
    co_await at(4.2);
    show("", false);
    // Asked after the "go" text has gone, so the guide does not open on top of the countdown.
    if (GameDataManager::Instance().IsFirstTimePlay()) FirstRaceGuide.Invoke();
}

void GameManager::InitRacingDistances() {
    RaceState& race = State();
    const auto& points = LevelManager::Instance ? LevelManager::Instance->GetAllCheckPoints()
                                                : TrackLevel::Instance().GetAllCheckPoints();
    auto distanceOf = [&points](int index) {
        // An index outside the list or an empty slot gives distance 0 instead of a failed lookup,
        // so a track without checkpoints still gets through setup.
        if (index < 0 || index >= static_cast<int>(points.size()) || !points[index]) return 0.0f;
        return BaseCarAI::CalculateProgressDistanceImproved(points[index]->transform().position());
    };
    const int end = LevelManager::Instance ? LevelManager::Instance->GameEndCheckPointIndex : 0;
    const int start = LevelManager::Instance ? LevelManager::Instance->GameStartCheckPointIndex : 0;
    race.GameEndDistance = distanceOf(end);
    EffectManager::Instance().CreateGameEndLineEffect(race.GameEndDistance);
    race.GameStartDistance = distanceOf(start);
    // Needs both ends of the race, so it must come after the two distances are stored.
    TrafficSignalManager::Instance().Init(race.GameStartDistance, race.GameEndDistance);
}

void GameManager::StartGame() {
    // Clears the checkpoint progress, so the race is counted from its start.
    if (Car* car = PlayerCar())
        if (auto* tracker = car->GetComponent<CarCheckPoint>()) tracker->Reset();
    RaceState& race = State();
    race.InMatch = true;
    TotalCircuitCount = 1;
    const auto& row = GameDataManager::Instance().CurrentLevelData;
    // Both clocks start from the level's time limit. Without a level row they start at 0, and the
    // race times out on the second fixed step: the first takes the clock below zero, the next sees
    // it.
    race.LeftTime = race.TotalTime = row ? static_cast<float>(row->Time) : 0.0f;
    rivalFinishedGame = false;
    if (GameUI* ui = GameUI::Instance) ui->StartGame();
    if (InputManager* input = InputManager::Instance) input->EnableCarInput(true);
    SoundPlayer::PlayGameMusic();
}

void GameManager::FixedUpdate() {
    RaceState& race = State();
    if (!race.InMatch) return;
    // Tested before the step is subtracted, so a clock at exactly 0 still gets one more step.
    if (race.LeftTime < 0) {
        TimeOver();
        return;
    }
    // The clock already runs during the countdown: with a limit of 60 s, about 56.8 s are left at
    // "go".
    race.LeftTime -= engine::Time::fixedDeltaTime();
    if (race.GetMeterToGoal() < FinishEffectDistance) EffectManager::Instance().ShowGameEndLineEffect(true);
}

void GameManager::OnCarFinishGame(BaseCar* car) {
    const MatchType type = State().CurrentMatchType;
    const bool mine = car && car == PlayerCar();
    // In GhostPK only the player's finish ends the race, and it is a win if the rival has not
    // finished yet. In Story the first car to finish ends it, and the player wins if that car is
    // theirs. Other match types ignore the event, and a null car counts as not the player's.
    if (type == MatchType::GhostPK) {
        if (mine) EndGame(!rivalFinishedGame);
        else OnOtherGhostFinshGame(car);
    } else if (type == MatchType::Story) {
        EndGame(mine);
    }
}

void GameManager::OnOtherGhostFinshGame(BaseCar* rival) {
    if (!State().InMatch) return;
    // The race goes on after this, but the player can no longer win: OnCarFinishGame reads this
    // flag when the player arrives.
    rivalFinishedGame = true;
    GameMessageManager::Instance().ShowRivalFinishMessage();
    CarManager::StopCar(rival);
    engine::Log::Debug("ghost finish time:" + std::to_string(GetUsedTime()));
}

void GameManager::TimeOver() {
    GameMessageManager::Instance().ShowTimeOverMessage();
    EndGame(false);
}

void GameManager::EndGame(bool win) {
    RaceState& race = State();
    // A finish and a timeout can both lead here. The first call clears InMatch and decides the
    // outcome, and later calls return, so there is one result screen and one finish request per
    // race.
    if (!race.InMatch) return;
    race.InMatch = false;
    // The camera lets go of the cars before anything can destroy them.
    if (CameraManager* cameras = CameraManager::Instance) cameras->StopCamera();
    if (SoundManager* sound = SoundManager::Instance) sound->StopBackgroundMusicList();
    if (CameraManager* cameras = CameraManager::Instance) cameras->ResetCameraParent();
    // Stops a countdown that is still running, which would otherwise set the drive flags again
    // after the race.
    StopAllCoroutines();
    if (GameUI* ui = GameUI::Instance) ui->EndGame();
    if (InputManager* input = InputManager::Instance) input->DisableInput();
    // The cars are stopped but not removed, so they remain on the track behind the result screen
    // until ClearGame runs.
    if (CarManager* cars = CarManager::Instance) cars->StopNoneNPCCars();
    if (UIManager* ui = UIManager::Instance) ui->ShowUI(UIType::GameResultUI);
    if (GameResultUI* result = GameResultUI::Instance) result->Show(win, race.CurrentMatchType);
    NetHelper::RequestFinishGame(CurrentStartGameServerData, win);
}

void GameManager::ForceShutDownGame() {
    if (CameraManager* cameras = CameraManager::Instance) {
        cameras->ResetCameraParent();
        cameras->StopCamera();
    }
    if (InputManager* input = InputManager::Instance) input->DisableInput();
    // With InMatch cleared, a finish or timeout that arrives during the fade makes EndGame return
    // at once, so leaving never counts as a win or a loss.
    State().InMatch = false;
    StopAllCoroutines();
    if (GameUI* ui = GameUI::Instance) ui->ForceFadeToGameSelectUI();
}

void GameManager::ClearGame() {
    // Each manager is optional, so this also works for a race that was only partly set up, as when
    // CannotStart calls it. Resources are cleared last, after everything in the scene that may
    // still use them.
    if (LevelManager* levels = LevelManager::Instance) levels->ClearLevel();
    if (CarManager* cars = CarManager::Instance) cars->ClearAllCars();
    if (NPCCarManager* traffic = NPCCarManager::Instance) traffic->Clear();
    EffectManager::Instance().ClearAllCreatedEffects();
    if (ResourcesManager* resources = ResourcesManager::Instance) resources->ClearAllResources();
}

} // namespace DevAroridi
