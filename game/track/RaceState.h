#pragma once
#include "game/data/MatchType.h"

#include "engine/core/Event.h"

namespace DevAroridi {

class BaseCar;

// The state of the running race that the cars and their drivers read: the race flow writes
// it (the match, who may drive, the start and finish distances, the clock) and subscribes to
// the finish event that the checkpoints raise.
class RaceState {
public:
    static RaceState& Instance();

    MatchType CurrentMatchType = MatchType::GhostPK;
    bool InMatch = false; // a race is running
    // Who drives: during a rolling start the computer steers both cars (guide drive); after
    // "go" the player's input and the rival's own rules take over.
    bool IsGuideDrive = false;      // the computer steers the player's car
    bool IsRivalGuideDrive = false; // the rival is in guide drive
    bool CanDirve = false;          // the player's input may drive
    bool RivalCanDrive = false;     // the rival may drive
    int startType = 0;              // 0 rolling start; 1 and 2 the player's car is held until "go"
    float GameStartDistance = 0;    // progress distance of the start checkpoint
    float GameEndDistance = 0;      // progress distance of the finish checkpoint
    float TotalTime = 0;            // the race's time limit, s
    float LeftTime = 0;             // s left on the race clock

    // The race time used so far, the countdown included.
    float GetUsedTime() const { return TotalTime - LeftTime; }
    // Metres from the player's car to the finish along the route (the whole race length while
    // there is no player's car).
    float GetMeterToGoal() const;

    // A race car touched the finish checkpoint during the match (once per car and match).
    engine::Event<BaseCar*> CarFinished;

    // Back to no race (listeners stay).
    void Reset();
};

} // namespace DevAroridi
