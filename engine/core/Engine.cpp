/*
 * Runs frames as one set sequence over the time state, the world, the routine scheduler and the
 * registered systems. Step takes the frame length from its caller and Frame measures it on the
 * clock; both start the time state on first use and then hand over to RunFrame. RunFrame updates
 * the time fields before it calls a hook or the world, so the code of a frame reads the new
 * values.
 */
#include "engine/core/Engine.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {
struct EngineState {
    std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    // Replaced, never changed in place: a step goes over the list as it was when the step began
    // (a hook may add or remove systems) without copying it each time.
    std::shared_ptr<const std::vector<EngineSystem*>> systems = std::make_shared<std::vector<EngineSystem*>>();
    // Negative means no earlier frame to measure from, so the next Frame call gets a length of 0.
    double lastFrame = -1;
    bool quit = false;
    bool started = false;
};
EngineState& S() {
    static EngineState s;
    return s;
}
void StartIfNeeded() {
    if (S().started) return;
    S().started = true;
    TimeState::Get().Reset(S().clock->Now());
}
template <class F>
void ForSystems(const char* step, F&& f) {
    // A system that a hook removes is still called for the rest of this step, so it must stay
    // alive until the step ends.
    const std::shared_ptr<const std::vector<EngineSystem*>> systems = S().systems;
    for (EngineSystem* s : *systems) SafeCall(step, [&] { f(*s); });
}
} // namespace

const Clock& Engine::clock() { return *S().clock; }

void Engine::SetClock(std::unique_ptr<Clock> clock) {
    S().clock = std::move(clock);
    S().lastFrame = -1;
    // Keeps unscaled time continuous across the swap: with 12 s elapsed and a new clock reading
    // 100, startReal becomes 88, and 100 - 88 is still 12.
    TimeState::Get().startReal = S().clock->Now() - TimeState::Get().unscaledTime;
}

VirtualClock* Engine::virtualClock() { return dynamic_cast<VirtualClock*>(S().clock.get()); }

void Engine::AddSystem(EngineSystem* system) {
    const auto& v = *S().systems;
    if (std::find(v.begin(), v.end(), system) != v.end()) return;
    auto next = std::make_shared<std::vector<EngineSystem*>>(v);
    next->push_back(system);
    S().systems = std::move(next);
}

void Engine::RemoveSystem(EngineSystem* system) {
    auto next = std::make_shared<std::vector<EngineSystem*>>(*S().systems);
    next->erase(std::remove(next->begin(), next->end(), system), next->end());
    S().systems = std::move(next);
}

bool Engine::quitRequested() { return S().quit; }
void Engine::RequestQuit() { S().quit = true; }
void Engine::ClearQuit() { S().quit = false; }

void Engine::Step(double realSeconds) {
    StartIfNeeded();
    if (VirtualClock* v = virtualClock()) v->Advance(realSeconds);
    // Recorded so that a later Frame call measures from this step.
    S().lastFrame = S().clock->Now();
    RunFrame(realSeconds);
}

void Engine::Frame() {
    StartIfNeeded();
    double now = S().clock->Now();
    double dt = S().lastFrame < 0 ? 0 : now - S().lastFrame;
    S().lastFrame = now;
    RunFrame(dt);
}

void Engine::RunFrame(double unscaledDelta) {
    TimeState& t = TimeState::Get();
    World& world = World::Get();
    RoutineScheduler& routines = RoutineScheduler::Get();

    ++t.frameCount;
    // The cap comes before the scale: a 0.5 s hitch with a maximum of 0.1 and a time scale of 2
    // gives a deltaTime of 0.2, while unscaled time takes the full 0.5.
    double gameDelta = std::min<double>(unscaledDelta, t.maximumDeltaTime);
    t.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    t.unscaledTime += unscaledDelta;
    t.deltaTime = static_cast<float>(gameDelta * t.timeScale);
    t.time += t.deltaTime;

    ForSystems("BeginFrame", [](EngineSystem& s) { s.BeginFrame(); });

    // Fixed steps catch up with scaled time; none at time scale 0. The small tolerance keeps
    // a 0.02 s frame from missing its step to rounding.
    if (t.timeScale > 0) {
        while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-7) {
            // Advanced before the calls below, so they see the time at the end of their own step.
            // If time is 0.05 ahead and the step is 0.02, two steps run and 0.01 carries over.
            t.fixedTime += t.fixedDeltaTime;
            t.inFixedTimeStep = true;
            world.RunStarts();
            world.RunFixedUpdate();
            ForSystems("PhysicsStep", [](EngineSystem& s) { s.PhysicsStep(); });
            routines.Resume(RoutineScheduler::Phase::FixedUpdate);
            t.inFixedTimeStep = false;
        }
    }

    world.RunStarts();
    world.RunUpdate();
    routines.Resume(RoutineScheduler::Phase::Update);
    world.ProcessDestroys(false);
    ForSystems("AfterUpdate", [](EngineSystem& s) { s.AfterUpdate(); });
    world.RunLateUpdate();
    ForSystems("Render", [](EngineSystem& s) { s.Render(); });
    routines.Resume(RoutineScheduler::Phase::EndOfFrame);
    world.ProcessDestroys(true);
    world.CollectGarbage();
}

void Engine::Reset() {
    ForSystems("OnReset", [](EngineSystem& s) { s.OnReset(); });
    RoutineScheduler::Get().Clear();
    World::Get().Reset();
    // Cleared again because call-backs run by the world's reset may have started new routines.
    RoutineScheduler::Get().Clear();
    S().started = false;
    S().lastFrame = -1;
    S().quit = false;
    StartIfNeeded();
}

} // namespace engine
