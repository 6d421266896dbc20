// Cost of one fixed step (0.02 s, the frame it runs in included) of a race: the player's car
// (its tracker with the computer at the wheel), the computer rival and a full load of traffic
// (every slot of the densest traffic row filled within the traffic window around the player),
// all with their drivers, on the stadium test track; beside the same number of Bullet's own
// btRaycastVehicle cars in a bare Bullet world. The cost per car and the ratio are printed.
#include "bench/BulletRaycastCars.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/track/CarAI.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/WorldRegistration.h"
#include "tests/support/StadiumTrack.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace DevAroridi;

constexpr float kStep = 0.02f;

// The player's tracker with the computer at the wheel.
class AutoPilot : public MyCarAI {
public:
    engine::Vector3 CalculateDetectingPoint() override { return SmartAI::CalculateDetectingPoint(); }
    void UpdateSteerAngle() override { BaseCarAI::UpdateSteerAngle(); }
    void UpdateAIDrive() override { CarAI::UpdateAIDrive(); }
};

CarBaseData Stock(int carIndex) {
    CarBaseData record;
    record.carIndex = static_cast<uint16_t>(carIndex);
    const CarData& model = CarUtility::GetCarConfigByCarIndex(record.carIndex);
    record.usedWheel = static_cast<uint8_t>(model.StockWheel);
    record.carPaint = model.StockCarPaint;
    return record;
}

// The race: returns the number of cars.
int SetUpRace() {
    engine::Engine::SetClock(std::make_unique<engine::VirtualClock>());
    engine::Engine::Reset();
    engine::Time::set_fixedDeltaTime(kStep);
    engine::RegisterPhysicsTypes();
    engine::RegisterPhysicsLoaders();
    engine::RegisterRenderTypes();
    engine::RegisterRenderLoaders();
    engine::PhysicsWorld::Get();
    engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
    ConfigFileManager::Instance().Clear();
    RegisterWorld();
    ResetWorldState();
    engine::Random::InitState(42);
    engine::GameObject* main = engine::GameObject::Create("Main");
    main->AddComponent<ResourcesManager>();
    CarManager* cars = main->AddComponent<CarManager>();
    NPCCarManager* traffic = main->AddComponent<NPCCarManager>();

    const StadiumTrack track;
    const nlohmann::json scene = track.Scene();
    engine::ObjectTree::BuildAll(scene.at("objects"), nullptr, "Stadium");
    LevelData row;
    row.GameEndCheckPointIndex = 1;
    if (!TrackLevel::Instance().Setup("Stadium", row)) std::abort();
    RaceState& race = RaceState::Instance();
    race.GameStartDistance = BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().StartCheckPoint()->transform().position());
    race.GameEndDistance = BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().EndCheckPoint()->transform().position());
    race.InMatch = race.CanDirve = race.RivalCanDrive = true;
    race.TotalTime = race.LeftTime = 1e6f;

    const float start = 400; // on the back straight's way in, traffic all around
    Car* me = cars->CreateCar(Stock(0), CarType::MyCar);
    cars->MyCar = me;
    me->gameObject().AddComponent<AutoPilot>()->Go(me, start, 0);
    CarUtility::InitCarEffects(me);
    cars->CreateAICar(Stock(1), start, -1.0f / 3);

    // The densest row, every slot of the window filled.
    const auto& rows = ConfigFileManager::Instance().GetNpcCarDistribution();
    const NpcCarDistribution& densest =
        *std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.DeltaSpace < b.DeltaSpace; });
    const auto& models = ConfigFileManager::Instance().GetNPCCarConfigs();
    int n = 2, k = 0;
    for (float d = start - NPCCarManager::BehindDistanceToShowOrHideNpcCar + densest.DeltaSpace;
         d < start + NPCCarManager::DistanceToShowOrHideNPCCar; d += densest.DeltaSpace, ++k) {
        if (std::abs(d - start) < 10) continue;
        const float offset = (k % 3 - 1) / 3.0f;
        NPCCar* car = cars->CreateNPCCar(models[k % models.size()], d, offset);
        traffic->allNPCCars.emplace_back(car);
        ++n;
    }
    for (int i = 0; i < 100; ++i) engine::Engine::Step(kStep);
    return n;
}

int carCount = 0;

void RaceStep(benchmark::State& state) {
    carCount = SetUpRace();
    for (auto _ : state) engine::Engine::Step(kStep);
    state.counters["cars"] = carCount;
    state.SetLabel("time = one fixed step (frame included)");
    engine::Engine::Reset();
    ResetWorldState();
    ConfigFileManager::Instance().Clear();
}

void BulletRaycastVehicles(benchmark::State& state) {
    BulletCars cars(carCount, 20000);
    for (int i = 0; i < 50; ++i) cars.Step(kStep);
    cars.Drive(1500, 0.035f);
    for (int i = 0; i < 100; ++i) cars.Step(kStep);
    for (auto _ : state) cars.Step(kStep);
    state.counters["cars"] = carCount;
    state.SetLabel("time = one fixed step (bare Bullet world)");
}

// A bounded number of steps keeps the race's cars on the track the whole measurement.
BENCHMARK(RaceStep)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletRaycastVehicles)->Iterations(2000)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> microseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                microseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto game = reporter.microseconds.find("RaceStep/iterations:2000");
    auto bullet = reporter.microseconds.find("BulletRaycastVehicles/iterations:2000");
    if (game != reporter.microseconds.end() && bullet != reporter.microseconds.end() && carCount > 0) {
        std::printf("\n%6s %14s %14s %22s %14s %8s\n", "cars", "race (us/step)", "per car (us)", "btRaycastVehicle (us)",
                    "per car (us)", "ratio");
        std::printf("%6d %14.1f %14.2f %22.1f %14.2f %8.2f\n", carCount, game->second, game->second / carCount,
                    bullet->second, bullet->second / carCount, game->second / bullet->second);
    }
    benchmark::Shutdown();
    return 0;
}
