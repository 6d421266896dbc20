// Cost of one frame of the engine loop with many objects whose components update.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// A typical small behaviour: reads and writes its transform every frame and physics step.
struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * 0.016f;
        transform().set_localRotation(Quaternion::Euler(0, angle, 0));
    }
    void FixedUpdate() override { transform().set_localPosition(transform().localPosition() + Vector3(0, 0, 0.01f)); }
};

void FrameLoop(benchmark::State& state) {
    Engine::SetClock(std::make_unique<VirtualClock>());
    Engine::Reset();
    const int count = static_cast<int>(state.range(0));
    // A tenth of the objects are parents, so world-space reads walk a short hierarchy.
    Transform* parent = nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("obj");
        go->AddComponent<Spinner>();
        if (i % 10 == 0) parent = &go->transform();
        else go->transform().SetParent(parent, false);
    }
    Engine::Step(0.02);
    for (auto _ : state) Engine::Step(0.02); // one fixed step and one update per frame
    state.SetLabel("time = one frame");
    state.counters["objects"] = count;
    Engine::Reset();
}

BENCHMARK(FrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
