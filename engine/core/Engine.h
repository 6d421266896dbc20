#pragma once
#include "engine/core/Clock.h"

#include <memory>
#include <vector>

namespace engine {

// A service the frame loop drives besides the components: input, scene loading, physics,
// rendering, audio. Each hook is optional.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}  // before anything reads this frame's state (input, scene loads)
    virtual void PhysicsStep() {} // after each FixedUpdate pass: step the world, send contacts
    virtual void AfterUpdate() {} // after Update and the routines (audio, async progress)
    virtual void Render() {}      // after LateUpdate
    virtual void OnReset() {}     // the engine is being reset (tests, restart)
};

// The frame loop. One frame: systems' BeginFrame; fixed steps (Start, FixedUpdate, physics,
// fixed-step routines) as many as the scaled time allows; Start; Update; routines; timed
// destroys; LateUpdate; Render; end-of-frame routines; end-of-frame destroys.
class Engine {
public:
    // Runs one frame that lasts `realSeconds` of real time (advancing a virtual clock by that much).
    static void Step(double realSeconds);
    // Runs one frame, measuring its length on the clock.
    static void Frame();

    // Destroys every object and routine, resets the time and keeps the registered systems.
    static void Reset();

    static const Clock& clock();
    // Replaces the clock; a VirtualClock is advanced by Step.
    static void SetClock(std::unique_ptr<Clock> clock);
    static VirtualClock* virtualClock();

    static void AddSystem(EngineSystem* system);
    static void RemoveSystem(EngineSystem* system);

    // Asked by Application::Quit; the app loop ends after the current frame.
    static bool quitRequested();
    static void RequestQuit();
    static void ClearQuit();

private:
    static void RunFrame(double unscaledDelta);
};

} // namespace engine
