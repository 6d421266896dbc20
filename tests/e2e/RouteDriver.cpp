#include "tests/e2e/RouteDriver.h"

#include "game/race/LevelManager.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/track/RoadObstacle.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace DevAroridi;

namespace streetrace_e2e {

namespace {

// `away`: the side (+1 right, -1 left) with the more room from the nearest thing ahead.
void DriveStep(const MyCarAI& driver, float& steer, bool& brake, float& away) {
    const BaseCar* mine = driver.theCar.Get();
    const auto& here = driver.CurRoutePoint;
    if (!mine || here.wayWidthLen <= 0) return;
    TrackWaypointCircuit& route = TrackWaypointCircuit::Instance();
    const float speed = std::max(0.0f, mine->SpeedKMPH() / 3.6f);
    const engine::Vector3 position = mine->transform().position();
    const float progress = driver.currentProgressDistance;
    const float lateral = engine::Vector3::Dot(position - here.position, here.wayWidthDir);
    const float room = here.wayWidthLen * 0.5f - 1.5f;

    // Cars and road obstacles ahead within three seconds: pass the nearest on the side with
    // more room, or brake when there is none.
    struct Blocker {
        engine::Vector3 position;
        float halfWidth;
    };
    std::vector<Blocker> blockers;
    if (NPCCarManager* traffic = NPCCarManager::Instance)
        for (const auto& npc : traffic->GetAllNpcCars())
            if (npc && npc->gameObject().activeInHierarchy())
                blockers.push_back({npc->transform().position(), 1.0f});
    if (CarManager* cars = CarManager::Instance)
        for (const auto& other : cars->RivalsCar)
            if (other) blockers.push_back({other->transform().position(), 1.0f});
    if (LevelManager* level = LevelManager::Instance)
        for (const RoadObstacle* obstacle : level->GetRoadObstacleList())
            if (obstacle) blockers.push_back({obstacle->transform().position(), obstacle->obstacleWidthHalf()});
    float target = 0;
    bool blocked = false;
    float nearest = 1e9f;
    for (const Blocker& other : blockers) {
        const float ahead = engine::Vector3::Dot(other.position - position, here.direction);
        const float side = engine::Vector3::Dot(other.position - here.position, here.wayWidthDir);
        const float clear = other.halfWidth + 2.2f; // centre to centre, with room to spare
        if (ahead < 1 || ahead > 15 + speed * 3 || ahead > nearest) continue;
        if (std::abs(side - lateral) > clear + 2) continue;
        nearest = ahead;
        const float left = side - clear, right = side + clear;
        const bool leftFits = left > -room, rightFits = right < room;
        target = leftFits && (!rightFits || std::abs(left - lateral) < std::abs(right - lateral)) ? left
                 : rightFits                                                                      ? right
                                                                                                  : lateral;
        blocked = !leftFits && !rightFits && ahead < 8 + speed * 1.5f;
    }
    away = nearest < 1e9f ? (target >= lateral ? 1.0f : -1.0f) : (lateral > 0 ? -1.0f : 1.0f);

    const auto aim = route.GetRoutePoint(progress + 6.0f + speed * 0.35f);
    const float heading =
        engine::Vector3::SignedAngle(mine->transform().forward(), aim.direction, engine::Vector3::up);
    steer = engine::Mathf::Clamp(-0.2f * (lateral - target) + heading / 15.0f, -1.0f, 1.0f);
    // The sharpest turn within the next three seconds of road.
    float bend = 0;
    for (float ahead = 10; ahead < 20 + speed * 3; ahead += 10)
        bend =
            std::max(bend, engine::Vector3::Angle(here.direction, route.GetRoutePoint(progress + ahead).direction));
    const float allowed = bend < 20 ? 1000.0f : std::max(12.0f, 45.0f - bend * 0.3f);
    brake = blocked || speed > allowed;
}

} // namespace

// Keeps to the route ahead, passes the cars in its way on the side with more room, and brakes
// before bends too tight for the speed or behind a car it cannot pass.
void RouteDriver::DriveToTheEnd() const {
    RaceState& race = RaceState::Instance();
    bool braking = false;
    int stuck = 0, turning = 0; // steps at a standstill; steps left of turning away
    float away = 1;
    for (int step = 0; step < maxSteps && race.InMatch; ++step) {
        if (interrupt && interrupt()) continue;
        float steer = 0;
        bool brake = false;
        if (const MyCarAI* driver = MyCarAI::Instance.Get()) {
            DriveStep(*driver, steer, brake, away);
            brake = brake || holdBrake;
            // Nose against something for a second: full lock away from it (a standing car
            // still turns with its wheels) for a second and a half.
            const BaseCar* mine = driver->theCar.Get();
            stuck = mine && race.CanDirve && !brake && mine->SpeedKMPH() < 5 ? stuck + 1 : 0;
            if (stuck > 50) {
                turning = 75;
                stuck = 0;
            }
            if (turning > 0) {
                --turning;
                steer = away;
            }
        }
        engine::Input::SetAxisRaw("Horizontal", steer);
        if (brake != braking) engine::Input::InjectButton("Brake", brake);
        braking = brake;
        engine::Engine::Step(0.02);
    }
    engine::Input::ClearAxisRaw("Horizontal");
    if (braking) engine::Input::InjectButton("Brake", false);
}

} // namespace streetrace_e2e
