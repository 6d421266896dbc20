// Cost of one fixed step (0.02 s) with 1, 8, 22 and 32 cars driving on a flat road: the game's
// cars (Car on four wheel colliders, with their anti-roll and wheel models, the frame they run
// in included) beside the same number of Bullet's own btRaycastVehicle cars in a bare Bullet
// world. The game's cars are a race's mix: the player's car, a rival, the rest traffic.
// Both figures, their ratio, and how the cost per car grows from 8 to 32 cars are printed.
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

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace DevAroridi;

constexpr float kStep = 0.02f;
constexpr float kRoadLength = 20000;

// --- The game's cars ---

// The player's car first, then one rival, then traffic.
CarType RaceRole(int index) {
    if (index == 0) return CarType::MyCar;
    return index == 1 ? CarType::AICar : CarType::NPCCar;
}

void GameCars(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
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
    engine::GameObject::Create("Main")->AddComponent<ResourcesManager>();

    engine::GameObject* road = engine::GameObject::Create("Road");
    road->set_layer(LayerManager::RoadLayer);
    road->AddComponent<engine::MeshCollider>()->SetMesh(
        {{-400, 0, -100}, {-400, 0, kRoadLength}, {400, 0, kRoadLength}, {400, 0, -100}}, {0, 1, 2, 0, 2, 3});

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

// A bare Bullet world with a two-triangle road and `count` btRaycastVehicle cars of the
// hatchback's size and mass.
struct BulletCars {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btTriangleMesh roadMesh;
    std::unique_ptr<btBvhTriangleMeshShape> roadShape;
    std::unique_ptr<btRigidBody> roadBody;
    btBoxShape chassisBox{btVector3(0.85f, 0.3f, 2.0f)};
    btCompoundShape chassisShape;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    explicit BulletCars(int count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        roadMesh.addTriangle(btVector3(-400, 0, -100), btVector3(-400, 0, kRoadLength), btVector3(400, 0, kRoadLength));
        roadMesh.addTriangle(btVector3(-400, 0, -100), btVector3(400, 0, kRoadLength), btVector3(400, 0, -100));
        roadShape = std::make_unique<btBvhTriangleMeshShape>(&roadMesh, true);
        roadBody = std::make_unique<btRigidBody>(0, nullptr, roadShape.get());
        world.addRigidBody(roadBody.get());

        btTransform lift;
        lift.setIdentity();
        lift.setOrigin(btVector3(0, 0.6f, 0));
        chassisShape.addChildShape(lift, &chassisBox);
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        tuning.m_suspensionStiffness = 40;
        tuning.m_suspensionDamping = 4;
        tuning.m_suspensionCompression = 3;
        tuning.m_frictionSlip = 1.5f;
        tuning.m_maxSuspensionTravelCm = 22;

        const float mass = 1118;
        btVector3 inertia;
        chassisShape.calculateLocalInertia(mass, inertia);
        for (int i = 0; i < count; ++i) {
            btTransform start;
            start.setIdentity();
            start.setOrigin(btVector3(-96.0f + 6.0f * static_cast<float>(i), 0.2f, 0));
            motions.push_back(std::make_unique<btDefaultMotionState>(start));
            btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), &chassisShape, inertia);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = bodies.back().get();
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body);
            vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, body, raycaster.get()));
            btRaycastVehicle* vehicle = vehicles.back().get();
            vehicle->setCoordinateSystem(0, 1, 2);
            world.addAction(vehicle);
            const btVector3 down(0, -1, 0), axle(-1, 0, 0);
            for (int w = 0; w < 4; ++w) {
                const btVector3 at(w % 2 == 0 ? -0.72f : 0.72f, 0.41f, w < 2 ? 1.16f : -1.28f);
                vehicle->addWheel(at, down, axle, 0.11f, 0.3f, tuning, w < 2);
            }
        }
    }
    ~BulletCars() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(roadBody.get());
    }
    void Drive(float engineForce, float steer) {
        for (auto& v : vehicles) {
            v->applyEngineForce(engineForce, 2);
            v->applyEngineForce(engineForce, 3);
            v->setSteeringValue(steer, 0);
            v->setSteeringValue(steer, 1);
        }
    }
    void Step() { world.stepSimulation(kStep, 0); }
};

void BulletRaycastVehicles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BulletCars cars(count);
    for (int i = 0; i < 50; ++i) cars.Step();
    cars.Drive(1500, 0.035f);
    for (int i = 0; i < 100; ++i) cars.Step();
    for (auto _ : state) cars.Step();
    state.counters["cars"] = count;
    state.SetLabel("time = one fixed step (bare Bullet world)");
}

BENCHMARK(GameCars)->Arg(1)->Arg(8)->Arg(22)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletRaycastVehicles)->Arg(1)->Arg(8)->Arg(22)->Arg(32)->Unit(benchmark::kMicrosecond);

// Prints the runs as usual and keeps their times, for the ratio table.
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
    if (game8 > 0 && game32 > 0)
        std::printf("\nper-car cost 32/8 cars: game %.2f", (game32 / 32) / (game8 / 8));
    const double bullet8 = time("BulletRaycastVehicles/8"), bullet32 = time("BulletRaycastVehicles/32");
    if (bullet8 > 0 && bullet32 > 0)
        std::printf(", btRaycastVehicle %.2f\n", (bullet32 / 32) / (bullet8 / 8));
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
