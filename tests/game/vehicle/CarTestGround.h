#pragma once
#include "game/data/ConfigFileManager.h"
#include "game/frame/LayerManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The game's own resource folder, with its configuration and car models.
class CarResources {
public:
    static const std::filesystem::path& Root();
    // True when it holds a body template for every car model of the configuration.
    static bool HasEveryBodyModel();
    // Every car model of the configuration with its stock record (parts 0, stock wheel and
    // paint, under-light on, no upgrades).
    static std::vector<DevAroridi::CarBaseData> StockRecords();
};

// What a car's power, drag and gearing give on paper: the drive force at the wheels
// (engine torque curve × ratio / radius) against v² × air resistance.
struct PaperCar {
    explicit PaperCar(const DevAroridi::CarBaseData& record);

    // Engine torque at an engine speed, the drivetrain's curve.
    float EngineTorque(float rpm) const;
    // Drive force minus drag at a forward speed in a gear (1-based); with `spinDamping`, also
    // minus what the four wheels' spin damping (0.1 N·m per rad/s each) takes at that speed.
    float NetForce(float speed, int gear, bool spinDamping = false) const;
    // The highest speed a gear holds: where the net force first turns negative.
    float TopSpeedInGear(int gear, bool spinDamping = false) const;
    // The gear the automatic gearbox ends in at full throttle: the first one whose top speed
    // does not take the engine past MaxNormalRPM (it shifts up only above it).
    int AutomaticTopGear() const;
    float AutomaticTopSpeed(bool spinDamping = false) const { return TopSpeedInGear(AutomaticTopGear(), spinDamping); }
    // The best gear's top speed, for a driver who shifts by hand.
    float ManualTopSpeed(bool spinDamping = false) const;
    float EngineRPM(float speed, int gear) const;

    DevAroridi::CarData model;
    float power = 0;  // kW
    float torque = 0; // N·m
    float airResistance = 0;
    float mass = 0;
};

// An empty world on the virtual clock with the game's resource folder, a flat road (a mesh on
// layer 16 at y = 0, long enough for top-speed runs along +z) and a wall beside it (a box on
// layer 11, x from 20 to 21).
class CarTestGround : public EngineTest {
protected:
    static constexpr float kRoadLength = 40000;
    static constexpr float kWallX = 20;

    void SetUp() override;
    void TearDown() override;

    // The car as the car manager makes one: the body model in use with a Car, assembled.
    DevAroridi::Car* CreateCar(const DevAroridi::CarBaseData& record,
                               const engine::Vector3& position = engine::Vector3(0, 0.6f, 0), float heading = 0);
    // Runs frames of one fixed step each until `steps` physics steps have run.
    static void StepPhysics(int steps);

    engine::GameObject* main_ = nullptr;
    engine::GameObject* road_ = nullptr;
    engine::GameObject* wall_ = nullptr;

private:
    std::filesystem::path previousRoot_;
};
