/*
 * Holds the one shared race state, built on first use, and resets its plain fields between races.
 */
#include "game/track/RaceState.h"

#include "game/track/MyCarAI.h"

namespace DevAroridi {

RaceState& RaceState::Instance() {
    static RaceState instance;
    return instance;
}

// Goes negative past the finish: at 3020 with the end at 3000 it returns -20.
float RaceState::GetMeterToGoal() const {
    const MyCarAI* me = MyCarAI::Instance;
    return GameEndDistance - (me ? me->currentProgressDistance : GameStartDistance);
}

void RaceState::Reset() {
    CurrentMatchType = MatchType::GhostPK;
    InMatch = false;
    IsGuideDrive = IsRivalGuideDrive = CanDirve = RivalCanDrive = false;
    startType = 0;
    GameStartDistance = GameEndDistance = 0;
    TotalTime = LeftTime = 0;
}

} // namespace DevAroridi
