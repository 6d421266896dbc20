/*
 * Supplies what the car tests stand on: stock car records read from the game's own configuration,
 * a paper model that predicts torque and top speed by formula, and a scene with a road and a wall.
 * The paper figures don't run the simulation, so a test can compare a driven car against them.
 * SetUp points the resource system at the game's files before a car can be created, and TearDown
 * puts the previous root back.
 */
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/json/Json.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <nlohmann/json.hpp>

#include <fstream>

using namespace DevAroridi;
using nlohmann::json;

namespace {

const std::filesystem::path kGameResources = STREETRACE_SOURCE_DIR "/resources";

std::string Lower(std::string text) {
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A missing or malformed file makes the parser throw, so a broken setup stops here and doesn't
// return empty data.
json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Keeps the order of the list, because StockRecords uses the position in it as the car index.
// Names are lower-cased to match the file names.
std::vector<CarData> GameCarModels() {
    std::vector<CarData> models;
    const json list = ReadJson(kGameResources / "configs/carconfig/playercar/carlist.json");
    for (const json& item : list) {
        const std::string file = Lower(item.at("carConfigName").get<std::string>()) + ".json";
        models.push_back(
            engine::FromJsonTree<CarData>(ReadJson(kGameResources / "configs/carconfig/playercar" / file)));
    }
    return models;
}

bool GameHasBodyModels() {
    for (const CarData& model : GameCarModels())
        for (const CarBodyConfig& body : model.BodyPartsConfig) {
            const std::string file = Lower(body.BodyModelName) + ".prefab.json";
            if (!std::filesystem::exists(kGameResources / "carprefab/bodys" / file)) return false;
        }
    return true;
}

} // namespace

const std::filesystem::path& CarResources::Root() { return kGameResources; }

bool CarResources::HasEveryBodyModel() {
    // Worked out once per run, since the check reads each car's configuration and SetUp asks for
    // it before each test.
    static const bool all = GameHasBodyModels();
    return all;
}

std::vector<CarBaseData> CarResources::StockRecords() {
    std::vector<CarBaseData> records;
    const auto models = GameCarModels();
    for (size_t i = 0; i < models.size(); ++i) {
        CarBaseData record;
        record.carIndex = static_cast<uint16_t>(i);
        record.usedWheel = static_cast<uint8_t>(models[i].StockWheel);
        record.carPaint = models[i].StockCarPaint;
        record.usedUnderLight = 1;
        records.push_back(record);
    }
    return records;
}

// --- Paper figures ---

PaperCar::PaperCar(const CarBaseData& record) : model(CarUtility::GetCarConfigByCarIndex(record.carIndex)) {
    const auto& config = ConfigFileManager::Instance().GetCarPowerAndHandleConfig();
    const float hp = static_cast<float>(config.GetCarPower(record.PowerDistLevel));
    // Converts horsepower to kilowatts, the unit the 9550 in EngineTorque expects.
    power = 0.735f * hp;
    torque = hp * model.TorquePowerRatio;
    airResistance = model.GetAirResistance(record);
    mass = model.GetCarMass(record);
}

float PaperCar::EngineTorque(float e) const {
    if (e >= model.MaxEngineRPM) return 0;
    // Torque in newton metres from kilowatts and revolutions per minute, held to the engine's
    // peak. 147 kW at 7000 gives about 200. The 0.001 avoids dividing by zero at standstill, where
    // the peak applies.
    float t = std::min(power * 9550 / (e + 0.001f), torque);
    if (e > model.MaxNormalRPM) {
        // Falls from 1 to 0 across the over-rev range and is then squared, so halfway through a
        // quarter of the torque is left. The range can't be empty here, because e lies strictly
        // between its ends.
        const float fade = 1 - (e - model.MaxNormalRPM) / (model.MaxEngineRPM - model.MaxNormalRPM);
        t *= fade * fade;
    }
    return t;
}

float PaperCar::EngineRPM(float speed, int gear) const {
    const float ratio = model.MainGears * model.Gears[gear - 1];
    // Wheel turns per minute times the gearing, never below idle. At 30 m/s with a radius of 0.3
    // the wheel makes about 955 turns a minute, so a total ratio of 5 gives about 4777. Gears
    // count from 1.
    return std::max(speed * 60 / (model.WheelRadius * 6.28f) * ratio, model.IdleRPM);
}

float PaperCar::NetForce(float speed, int gear, bool spinDamping) const {
    const float ratio = model.MainGears * model.Gears[gear - 1];
    const float r = model.WheelRadius;
    // A drag torque that grows with the wheels' turning speed, turned into a force at the rim: at
    // 30 m/s with a radius of 0.3 it is 0.4 * 100 / 0.3, about 133.
    const float damping = spinDamping ? 4 * 0.1f * (speed / r) / r : 0;
    return EngineTorque(EngineRPM(speed, gear)) * ratio / r - airResistance * speed * speed - damping;
}

float PaperCar::TopSpeedInGear(int gear, bool spinDamping) const {
    // Climbs in steps of 0.01 until drive no longer beats drag, so the result is that coarse. A
    // gear that can't pull at 0.5 returns 0.5, and the search stops at about 200.
    float v = 0.5f;
    while (NetForce(v, gear, spinDamping) > 0 && v < 200) v += 0.01f;
    return v;
}

int PaperCar::AutomaticTopGear() const {
    const int gears = static_cast<int>(model.Gears.size());
    // Finds the first gear whose forces balance at or below the normal maximum, since the engine
    // never revs past it there. The last gear needs no test, being the answer when none qualifies.
    for (int g = 1; g < gears; ++g)
        if (EngineRPM(TopSpeedInGear(g), g) <= model.MaxNormalRPM) return g;
    return gears;
}

float PaperCar::ManualTopSpeed(bool spinDamping) const {
    float best = 0;
    // Tries each gear because the highest one isn't necessarily the fastest: it may lack the force
    // to overcome air resistance.
    for (int g = 1; g <= static_cast<int>(model.Gears.size()); ++g)
        best = std::max(best, TopSpeedInGear(g, spinDamping));
    return best;
}

// --- The ground ---

void CarTestGround::SetUp() {
    EngineTest::SetUp();
    engine::RegisterPhysicsTypes();
    engine::RegisterPhysicsLoaders();
    engine::RegisterRenderTypes();
    engine::RegisterRenderLoaders();
    engine::PhysicsWorld::Get(); // the world joins the frame loop on first use
    ASSERT_TRUE(CarResources::HasEveryBodyModel()) << "the car models are made by tools/gen_cars.py";
    previousRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(CarResources::Root());
    // Drops configurations loaded earlier, so that they are read again from the root just set.
    ConfigFileManager::Instance().Clear();
    main_ = engine::GameObject::Create("Main");
    main_->AddComponent<ResourcesManager>();

    // The road is two triangles: rays meet triangles exactly, where a box this long would
    // give the convex ray test's error of millimetres (and misses far from its centre).
    road_ = engine::GameObject::Create("Road");
    road_->set_layer(LayerManager::RoadLayer);
    const float zFrom = -1000, zTo = kRoadLength - 1000;
    road_->AddComponent<engine::MeshCollider>()->SetMesh(
        {{-200, 0, zFrom}, {-200, 0, zTo}, {200, 0, zTo}, {200, 0, zFrom}}, {0, 1, 2, 0, 2, 3});

    wall_ = engine::GameObject::Create("Wall");
    wall_->set_layer(LayerManager::WallLayer);
    // The box is 1 wide, so the half-unit offset puts its near face exactly at kWallX; at height
    // 1.5 it stands on the road and reaches up to 3.
    wall_->transform().set_position(engine::Vector3(kWallX + 0.5f, 1.5f, 0));
    wall_->AddComponent<engine::BoxCollider>()->set_size(engine::Vector3(1, 3, 400));
}

void CarTestGround::TearDown() {
    EngineTest::TearDown();
    ConfigFileManager::Instance().Clear();
    engine::Resources::SetRoot(previousRoot_);
}

// Needs the resources manager that SetUp adds. The body is placed before the car component is
// added and initialised, and no frame is run, so the caller can still change the car before its
// first one.
Car* CarTestGround::CreateCar(const CarBaseData& record, const engine::Vector3& position, float heading) {
    const CarData& model = CarUtility::GetCarConfigByCarIndex(record.carIndex);
    engine::GameObject* go =
        ResourcesManager::Instance->CreateCarBody(model.BodyPartsConfig.at(record.usedBody).BodyModelName);
    go->transform().set_position(position);
    go->transform().set_rotation(engine::Quaternion::Euler(0, heading, 0));
    Car* car = go->AddComponent<Car>();
    car->InitCar(CarType::MyCar, model, record);
    return car;
}

void CarTestGround::StepPhysics(int steps) {
    // Counts completed physics steps, not frames, so a frame that runs no step doesn't shorten the
    // wait.
    const int64_t target = engine::PhysicsWorld::Get().stepCount() + steps;
    while (engine::PhysicsWorld::Get().stepCount() < target) engine::Engine::Step(0.02);
}
