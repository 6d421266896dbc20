#pragma once
#include "game/data/MatchType.h"
#include "game/data/StartGameServerData.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"

#include <string>

namespace DevAroridi {

class BaseCar;
class RaceState;

// Runs one race from the start reply to the result screen: loads the track, counts down,
// keeps the race clock, decides the outcome, opens the result screen, sends the finish
// request and clears the race. The flags and clock the cars read are the world layer's
// RaceState; this class writes them. Attached to the main object at start-up.
class GameManager : public engine::Component {
public:
    static engine::SingleInstance<GameManager> Instance;
    static constexpr const char* CountDownRoutine = "UpdateCountDownToDrive";
    static constexpr float FinishEffectDistance = 400; // m before the finish
    static constexpr float MessageTime = 3.5f;

    // The front end goes when a race starts and comes back when a race cannot start (the menus
    // subscribe: hide the front end; show it again). The message is on the message line already.
    static engine::Event<> RaceStarting;
    static engine::Event<> RaceNotStarted;
    // The player's first race has passed "go": the menus open the how-to-play guide.
    static engine::Event<> FirstRaceGuide;

    bool rivalFinishedGame = false;
    StartGameServerData CurrentStartGameServerData;
    int TotalCircuitCount = 0;

    static RaceState& State();
    MatchType CurrentMatchType() const;
    bool InMatch() const;
    float LeftTime() const;
    float TotalTime() const;
    float GameStartDistance() const;
    float GameEndDistance() const;
    float GetMeterToGoal() const;
    float GetUsedTime() const;
    float GetLeftTime() const { return LeftTime(); }
    int GetStartType() const;

    void Awake() override { Instance = this; }
    // Listens to the world layer: finishes, the player's car and the rival on the road, and
    // the player's driver's race messages.
    void Start() override;
    void FixedUpdate() override;

    // The start reply's ticket: hides the front end and runs the race's start.
    void StartGhostPKGame(const StartGameServerData& ticket);
    // The loaded track's race: countdown, distances, cars, clock and traffic, in one frame.
    void BeginRace();
    void StartCountDown();
    void InitRacingDistances();
    void StartGame();
    // A car touched the finish.
    void OnCarFinishGame(BaseCar* car);
    void OnOtherGhostFinshGame(BaseCar* rival);
    void TimeOver();
    void EndGame(bool win);
    // The pause dialog's exit: no finish request; the race is cleared after the fade.
    void ForceShutDownGame();
    void ClearGame();

private:
    engine::Routine GhostPKGameRoutine(uint16_t track);
    engine::Routine UpdateCountDownToDrive();
    void CannotStart(const std::string& why);
};

} // namespace DevAroridi
