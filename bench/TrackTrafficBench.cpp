// Cost of one fixed step (0.02 s, the frame it runs in included) of a race on the longest of
// the game's tracks: the player's car (its tracker with the computer at the wheel), the
// computer rival and the full traffic load of the track's row (every slot position of its
// density row filled within the traffic window around the player), all with their drivers;
// beside the same number of Bullet's own btRaycastVehicle cars in a bare Bullet world. The cost
// per car and the ratio are printed.
#include "bench/BulletRaycastCars.h"
#include "bench/RatioReporter.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/track/CarAI.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/WorldRegistration.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace DevAroridi;

constexpr float kStep = 0.02f;
int carCount = 0;
std::string trackName;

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

    engine::DontDestroyOnLoad(main);

    // The longest track: its forward row.
    const auto& rows = ConfigFileManager::Instance().GetStandardLevelConfigs();
    int longest = -1;
    float longestLength = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rows[i].IsReverse) continue;
        engine::Scene* scene = engine::SceneManager::LoadSceneNow(rows[i].SceneIndex);
        if (!scene || !TrackLevel::Instance().Setup(scene->name(), rows[i])) continue;
        if (TrackWaypointCircuit::Instance().Length() > longestLength) {
            longestLength = TrackWaypointCircuit::Instance().Length();
            longest = i;
        }
    }
    if (longest < 0) std::abort();
    const LevelData& row = rows[longest];
    engine::Scene* scene = engine::SceneManager::LoadSceneNow(row.SceneIndex);
    if (!scene || !TrackLevel::Instance().Setup(scene->name(), row)) std::abort();
    trackName = scene->name();
    RaceState& race = RaceState::Instance();
    race.GameStartDistance =
        BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().StartCheckPoint()->transform().position());
    race.GameEndDistance =
        BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().EndCheckPoint()->transform().position());
    race.InMatch = race.CanDirve = race.RivalCanDrive = true;
    race.TotalTime = race.LeftTime = 1e6f;

    const float start = race.GameStartDistance + 600; // traffic ahead and behind
    Car* me = cars->CreateCar(Stock(0), CarType::MyCar);
    cars->MyCar = me;
    me->gameObject().AddComponent<AutoPilot>()->Go(me, start, 0);
    CarUtility::InitCarEffects(me);
    cars->CreateAICar(Stock(1), start, -1.0f / 3);

    // The track's density row, every slot position of the window filled.
    const NpcCarDistribution& densest =
        ConfigFileManager::Instance().GetNpcCarDistribution().at(row.npcCarDistribution);
    const auto& models = ConfigFileManager::Instance().GetNPCCarConfigs();
    int n = 2, k = 0;
    for (float d = start - NPCCarManager::BehindDistanceToShowOrHideNpcCar + densest.DeltaSpace;
         d < start + NPCCarManager::DistanceToShowOrHideNPCCar; d += densest.DeltaSpace, ++k) {
        if (std::abs(d - start) < 10) continue;
        const float offset = (k % 3 - 1) / 3.0f;
        // The row's models in turn, by weight order of appearance.
        int model = k % static_cast<int>(models.size());
        while (model < static_cast<int>(densest.CarTypeProbability.size()) && densest.CarTypeProbability[model] == 0)
            model = (model + 1) % static_cast<int>(models.size());
        NPCCar* car = cars->CreateNPCCar(models[model], d, offset);
        traffic->allNPCCars.emplace_back(car);
        ++n;
    }
    for (int i = 0; i < 100; ++i) engine::Engine::Step(kStep);
    return n;
}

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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto game = reporter.microseconds.find("RaceStep/iterations:2000");
    auto bullet = reporter.microseconds.find("BulletRaycastVehicles/iterations:2000");
    if (game != reporter.microseconds.end() && bullet != reporter.microseconds.end() && carCount > 0) {
        std::printf("\n%s, one fixed step:\n", trackName.c_str());
        std::printf("%6s %14s %14s %22s %14s %8s\n", "cars", "race (us/step)", "per car (us)", "btRaycastVehicle (us)",
                    "per car (us)", "ratio");
        std::printf("%6d %14.1f %14.2f %22.1f %14.2f %8.2f\n", carCount, game->second, game->second / carCount,
                    bullet->second, bullet->second / carCount, game->second / bullet->second);
    }
    benchmark::Shutdown();
    return 0;
}
