// Cost of one fixed step (0.02 s) with 1, 8, 22 and 32 cars driving on a flat road: the game's
// cars (Car on four wheel colliders, with their anti-roll and wheel models, the frame they run
// in included) beside the same number of Bullet's own btRaycastVehicle cars in a bare Bullet
// world. The game's cars are a race's mix: the player's car, a rival, the rest traffic.
// Both figures, their ratio, and how the cost per car grows from 8 to 32 cars are printed.
#include "bench/HeadlessWorld.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/LayerManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "engine/resources/Resources.h"

#include "bench/BulletRaycastCars.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace DevAroridi;

constexpr float kStep = 0.02f;
constexpr float kRoadLength = 20000;
// The game's cars circle in ever wider rings as they speed up; a road this wide keeps them on it
// however many steps the benchmark runs (off its edge they would fall, which costs far less).
constexpr float kRoadHalfWidth = 20000;

// --- The game's cars ---

// The player's car first, then one rival, then traffic.
CarType RaceRole(int index) {
    if (index == 0) return CarType::MyCar;
    return index == 1 ? CarType::AICar : CarType::NPCCar;
}

void GameCars(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    StartHeadlessWorld(kStep);
    engine::GameObject::Create("Main")->AddComponent<ResourcesManager>();

    engine::GameObject* road = engine::GameObject::Create("Road");
    road->set_layer(LayerManager::RoadLayer);
    road->AddComponent<engine::MeshCollider>()->SetMesh(
        {{-kRoadHalfWidth, 0, -kRoadLength}, {-kRoadHalfWidth, 0, kRoadLength}, {kRoadHalfWidth, 0, kRoadLength},
         {kRoadHalfWidth, 0, -kRoadLength}},
        {0, 1, 2, 0, 2, 3});

    const auto& list = ConfigFileManager::Instance().GetCarListConfig();
    std::vector<Car*> cars;
    for (int i = 0; i < count; ++i) {
        CarBaseData record;
        record.carIndex = static_cast<uint16_t>(i % list.size());
        const CarData& model = CarUtility::GetCarConfigByCarIndex(record.carIndex);
        record.usedWheel = static_cast<uint8_t>(model.StockWheel);
        record.carPaint = model.StockCarPaint;
        engine::GameObject* go = ResourcesManager::Instance->CreateCarBody(model.BodyPartsConfig[0].BodyModelName);
        go->transform().set_position(engine::Vector3(-96.0f + 6.0f * static_cast<float>(i), 0.2f, 0));
        Car* car = go->AddComponent<Car>();
        car->InitCar(RaceRole(i), model, record);
        cars.push_back(car);
    }
    // Settled, then rolling in a gentle curve at part throttle.
    for (int i = 0; i < 50; ++i) engine::Engine::Step(kStep);
    for (Car* car : cars) {
        car->mAccel = 0.5f;
        car->mSteer = 2;
    }
    for (int i = 0; i < 100; ++i) engine::Engine::Step(kStep);

    for (auto _ : state) engine::Engine::Step(kStep); // one frame of one fixed step
    // The cars' mean speed, to show they are driving.
    float speed = 0;
    for (Car* car : cars)
        if (auto* body = car->GetComponent<engine::Rigidbody>()) speed += body->velocity().magnitude();
    state.counters["cars"] = count;
    state.counters["m/s"] = speed / static_cast<float>(count);
    state.SetLabel("time = one fixed step (frame included)");
    engine::Engine::Reset();
    ConfigFileManager::Instance().Clear();
}

// --- Bullet's raycast vehicle ---

void BulletRaycastVehicles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BulletCars cars(count, kRoadLength);
    for (int i = 0; i < 50; ++i) cars.Step();
    cars.Drive(1500, 0.035f);
    for (int i = 0; i < 100; ++i) cars.Step();
    for (auto _ : state) cars.Step();
    state.counters["cars"] = count;
    state.SetLabel("time = one fixed step (bare Bullet world)");
}

BENCHMARK(GameCars)->Arg(1)->Arg(8)->Arg(22)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletRaycastVehicles)->Arg(1)->Arg(8)->Arg(22)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%6s %16s %22s %8s\n", "cars", "game (us/step)", "btRaycastVehicle (us)", "ratio");
    auto time = [&](const std::string& name) {
        auto it = reporter.microseconds.find(name);
        return it == reporter.microseconds.end() ? 0.0 : it->second;
    };
    for (int n : {1, 8, 22, 32}) {
        const double game = time("GameCars/" + std::to_string(n));
        const double bullet = time("BulletRaycastVehicles/" + std::to_string(n));
        if (game <= 0 || bullet <= 0) continue;
        std::printf("%6d %16.1f %22.1f %8.2f\n", n, game, bullet, game / bullet);
    }
    // Per-car cost with 32 cars over that with 8: 1 when the step grows linearly.
    const double game8 = time("GameCars/8"), game32 = time("GameCars/32");
    if (game8 > 0 && game32 > 0) std::printf("\nper-car cost 32/8 cars: game %.2f", (game32 / 32) / (game8 / 8));
    const double bullet8 = time("BulletRaycastVehicles/8"), bullet32 = time("BulletRaycastVehicles/32");
    if (bullet8 > 0 && bullet32 > 0) std::printf(", btRaycastVehicle %.2f\n", (bullet32 / 32) / (bullet8 / 8));
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
