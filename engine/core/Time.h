#pragma once
#include <cstdint>

namespace engine {

// Frame timing as the game reads it. Scaled values follow `timeScale`; unscaled and real
// ones do not. Inside FixedUpdate, deltaTime reads the fixed step.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time(); // scaled seconds since start-up, at the start of this frame
    static double unscaledTime();
    static double realtimeSinceStartup(); // real seconds, read from the clock now
    static double fixedTime();            // scaled time of the current or last physics step
    static float fixedDeltaTime();
    static void set_fixedDeltaTime(float seconds);
    static float timeScale();
    static void set_timeScale(float scale);
    static float maximumDeltaTime(); // a long frame counts as at most this much game time
    static void set_maximumDeltaTime(float seconds);
    static int64_t frameCount();
    static bool inFixedTimeStep();

    // The frame rate the app loop aims for when it runs in a window (-1: as fast as possible).
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
};

// The writable side of Time, for the frame loop and tests.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    bool inFixedTimeStep = false;
    int targetFrameRate = -1;
    double startReal = 0;

    static TimeState& Get();
    void Reset(double realNow);
};

} // namespace engine
