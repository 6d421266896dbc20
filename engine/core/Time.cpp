/*
 * Answers the game's time queries from one shared TimeState that lives for the whole process.
 * While inFixedTimeStep is set, deltaTime() and time() return the physics step's values, so the
 * same code works in either kind of update. Real time is read from the engine clock at each call,
 * so it can advance within a frame.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

TimeState& TimeState::Get() {
    static TimeState state;
    return state;
}

void TimeState::Reset(double realNow) {
    *this = TimeState{};
    // Must follow the assignment above, which puts startReal back to 0.
    startReal = realNow;
}

namespace {
TimeState& S() { return TimeState::Get(); }
} // namespace

float Time::deltaTime() { return S().inFixedTimeStep ? S().fixedDeltaTime : S().deltaTime; }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
double Time::time() { return S().inFixedTimeStep ? S().fixedTime : S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
double Time::realtimeSinceStartup() { return Engine::clock().Now() - S().startReal; }
double Time::fixedTime() { return S().fixedTime; }
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }
void Time::set_fixedDeltaTime(float seconds) {
    // Zero, negative and NaN values fail this test and leave the old step in place.
    if (seconds > 0) S().fixedDeltaTime = seconds;
}
float Time::timeScale() { return S().timeScale; }
void Time::set_timeScale(float scale) { S().timeScale = scale < 0 ? 0 : scale; }
float Time::maximumDeltaTime() { return S().maximumDeltaTime; }
void Time::set_maximumDeltaTime(float seconds) {
    if (seconds > 0) S().maximumDeltaTime = seconds;
}
int64_t Time::frameCount() { return S().frameCount; }
bool Time::inFixedTimeStep() { return S().inFixedTimeStep; }
int Time::targetFrameRate() { return S().targetFrameRate; }
void Time::set_targetFrameRate(int fps) { S().targetFrameRate = fps; }

} // namespace engine
