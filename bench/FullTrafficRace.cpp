/*
 * Sets up a race already under way, without a window, for benchmarks to step: the player's car
 * driven by the computer, a rival and a road full of traffic. Setting up clears the world, tries
 * the forward level rows to choose a track, fills in the race state by hand, places the cars
 * around one start distance and runs 100 steps before handing over. Everything lives in shared
 * singletons, so there can be one such race at a time, and it must be torn down before the next.
 */
#include "bench/FullTrafficRace.h"

#include "bench/HeadlessWorld.h"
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

#include <cmath>
#include <cstdlib>

namespace bench {

using namespace DevAroridi;

namespace {

// The player's tracker with the computer at the wheel.
class AutoPilot : public MyCarAI {
public:
    // These three overrides name the base class whose version to run, passing over what MyCarAI
    // does in the same methods. The rest of MyCarAI stays in force.
    engine::Vector3 CalculateDetectingPoint() override { return SmartAI::CalculateDetectingPoint(); }
    void UpdateSteerAngle() override { BaseCarAI::UpdateSteerAngle(); }
    void UpdateAIDrive() override { CarAI::UpdateAIDrive(); }
};

// Makes a record with the model's stock wheel and paint, other fields at their defaults. The index
// is narrowed to 16 bits before the lookup.
CarBaseData Stock(int carIndex) {
    CarBaseData record;
    record.carIndex = static_cast<uint16_t>(carIndex);
    const CarData& model = CarUtility::GetCarConfigByCarIndex(record.carIndex);
    record.usedWheel = static_cast<uint8_t>(model.StockWheel);
    record.carPaint = model.StockCarPaint;
    return record;
}

} // namespace

FullTrafficRace SetUpFullTrafficRace(float fixedStep, RaceTrack which) {
    StartHeadlessWorld(fixedStep);
    RegisterWorld();
    ResetWorldState();
    // A fixed seed makes the random choices repeat, so that figures from different runs can be
    // compared.
    engine::Random::InitState(42);
    engine::GameObject* main = engine::GameObject::Create("Main");
    main->AddComponent<ResourcesManager>();
    CarManager* cars = main->AddComponent<CarManager>();
    NPCCarManager* traffic = main->AddComponent<NPCCarManager>();

    // Main must outlive the scene loads below, since its managers create the cars afterwards.
    engine::DontDestroyOnLoad(main);

    // The chosen track: its forward row.
    const auto& rows = ConfigFileManager::Instance().GetStandardLevelConfigs();
    const auto& densities = ConfigFileManager::Instance().GetNpcCarDistribution();
    int chosen = -1;
    float best = 0;
    // Each forward row is really loaded and set up, because the circuit's length can be read only
    // then. Rows that fail are passed over.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rows[i].IsReverse) continue;
        engine::Scene* scene = engine::SceneManager::LoadSceneNow(rows[i].SceneIndex);
        if (!scene || !TrackLevel::Instance().Setup(scene->name(), rows[i])) continue;
        float score = TrackWaypointCircuit::Instance().Length();
        if (which == RaceTrack::DensestTraffic) {
            const size_t d = static_cast<size_t>(rows[i].npcCarDistribution);
            // Closer spacing scores higher: a DeltaSpace of 20 gives 0.05, one of 50 gives 0.02. A
            // row outside the table, or with no positive spacing, scores 0 and can't be chosen.
            score = d < densities.size() && densities[d].DeltaSpace > 0 ? 1.0f / densities[d].DeltaSpace : 0.0f;
        }
        // Strictly greater, so the first of equal rows wins.
        if (score > best) {
            best = score;
            chosen = i;
        }
    }
    if (chosen < 0) std::abort();
    const LevelData& row = rows[chosen];
    // The last row tried need not be the chosen one, so the chosen track is loaded again.
    engine::Scene* scene = engine::SceneManager::LoadSceneNow(row.SceneIndex);
    if (!scene || !TrackLevel::Instance().Setup(scene->name(), row)) std::abort();
    FullTrafficRace made;
    made.track = scene->name();
    RaceState& race = RaceState::Instance();
    // Measured after the final Setup, because the check points belong to the track now loaded.
    race.GameStartDistance =
        BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().StartCheckPoint()->transform().position());
    race.GameEndDistance =
        BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().EndCheckPoint()->transform().position());
    race.InMatch = race.CanDirve = race.RivalCanDrive = true;
    // A million seconds, so the race's time doesn't run out while a benchmark steps.
    race.TotalTime = race.LeftTime = 1e6f;

    const float start = race.GameStartDistance + 600; // traffic ahead and behind
    Car* me = cars->CreateCar(Stock(0), CarType::MyCar);
    cars->MyCar = me;
    me->gameObject().AddComponent<AutoPilot>()->Go(me, start, 0);
    CarUtility::InitCarEffects(me);
    cars->CreateAICar(Stock(1), start, -1.0f / 3);

    // The track's density row, every slot position of the window filled.
    const NpcCarDistribution& density =
        ConfigFileManager::Instance().GetNpcCarDistribution().at(row.npcCarDistribution);
    const auto& models = ConfigFileManager::Instance().GetNPCCarConfigs();
    // n starts at 2 for the player and the rival. k numbers the slots, the skipped ones included,
    // and picks both offset and model.
    int n = 2, k = 0;
    for (float d = start - NPCCarManager::BehindDistanceToShowOrHideNpcCar + density.DeltaSpace;
         d < start + NPCCarManager::DistanceToShowOrHideNPCCar; d += density.DeltaSpace, ++k) {
        // Keeps the road clear for less than 10 either side of the player and rival, who share
        // this distance.
        if (std::abs(d - start) < 10) continue;
        // Runs through -1/3, 0 and 1/3 as k goes 0, 1, 2, so cars in neighbouring slots are not in
        // line.
        const float offset = (k % 3 - 1) / 3.0f;
        // The row's models in turn, by weight order of appearance.
        int model = k % static_cast<int>(models.size());
        // Moves on past models of weight 0, wrapping to the first. With four models weighted 0, 3,
        // 0, 1, slot 2 starts at model 2 and takes model 3. A model beyond the weight list is used
        // as it is.
        while (model < static_cast<int>(density.CarTypeProbability.size()) && density.CarTypeProbability[model] == 0)
            model = (model + 1) % static_cast<int>(models.size());
        NPCCar* car = cars->CreateNPCCar(models[model], d, offset);
        // The cars are made here and not by the traffic manager, so they are entered in its list
        // by hand.
        traffic->allNPCCars.emplace_back(car);
        ++n;
    }
    // Gets the cars past their first moments before any timing; with a step of 0.02 s this is 2
    // seconds.
    for (int i = 0; i < 100; ++i) engine::Engine::Step(fixedStep);
    made.cars = n;
    return made;
}

// The engine's objects go first, while the world state and configs they may refer to are still
// there.
void TearDownFullTrafficRace() {
    engine::Engine::Reset();
    ResetWorldState();
    ConfigFileManager::Instance().Clear();
}

} // namespace bench
