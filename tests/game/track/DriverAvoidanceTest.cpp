// The driver base: look-ahead, edge correction and the avoidance gaps, with cars and
// obstacles placed by hand on the stadium's first straight (along +z at x = 0, 12 m, 3 lanes).
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/NpcCarAI.h"
#include "game/track/RoadObstacle.h"
#include "game/track/SmartAI.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/track/WaypointCircuit.h"
#include "game/vehicle/BaseCar.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <optional>

using namespace DevAroridi;
using engine::Vector3;

namespace {

class DriverAvoidanceTest : public TrackTestGround {
public:
    void SetUp() override {
        TrackTestGround::SetUp();
        LoadStadium(StadiumTrack{});
    }
    // A driver of type D on a bare chassis at a progress distance and way offset.
    template <class D>
    D* Driver(float progress, float offset, float speed, const char* name = "Car") {
        auto* go = engine::GameObject::Create(name);
        BaseCar* car = name == std::string("Traffic") ? go->AddComponent<NPCCar>() : go->AddComponent<BaseCar>();
        auto* d = go->AddComponent<D>();
        d->set_enabled(false);
        d->theCar = car;
        car->TheAI = d;
        car->speedMPS = speed;
        d->waypointCircuit = &TrackWaypointCircuit::Instance();
        d->mCarSize = Vector3(2, 1.4f, 4.4f);
        d->currentProgressDistance = progress;
        d->mCurCarWayOffset = offset;
        d->CurRoutePoint = TrackWaypointCircuit::Instance().GetRoutePoint(progress);
        d->detectingRoutePoint = d->CurRoutePoint;
        go->transform().set_position(Vector3(12 * offset, 0.5f, progress));
        return d;
    }
    // A slower traffic car `gap` metres ahead of progress 50.
    BaseCarAI* Traffic(float gap, float offset, float speed = 5) {
        auto* d = Driver<NpcCarAI>(50 + gap, offset, speed, "Traffic");
        NPCCarManager::Instance->allNPCCars.emplace_back(static_cast<NPCCar*>(d->theCar.Get()));
        return d;
    }
    RoadObstacle* Obstacle(float gap, float offset, float width = 2) {
        auto* o = engine::GameObject::Create("Obstacle")->AddComponent<RoadObstacle>();
        o->obstacleDistance = 50 + gap;
        o->obstalceWayOffset = offset;
        o->obstacleWidth = width;
        o->routePoint = TrackWaypointCircuit::Instance().GetRoutePoint(50 + gap);
        o->transform().set_position(Vector3(12 * offset, 0.5f, 50 + gap));
        TrackLevel::Instance().roadObstaclesList.emplace_back(o);
        return o;
    }
};

TEST_F(DriverAvoidanceTest, LookAheadDistances) {
    struct Case {
        float speed, base, smart;
    };
    // Base: min(100, 3 + 1.5 v). Smart, on a straight: 3 + min(100, 1.5 v).
    const Case cases[] = {{0, 3, 3}, {20, 33, 33}, {65, 100, 100.5f}, {80, 100, 103}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s");
        auto* base = Driver<BaseCarAI>(50, 0, c.speed);
        auto* smart = Driver<SmartAI>(50, 0, c.speed);
        EXPECT_NEAR(base->CalculateDetectingPointAddDistance(), c.base, 1e-3f);
        EXPECT_NEAR(smart->CalculateDetectingPointAddDistance(), c.smart, 1e-3f);
    }
    // Where the road 1.5 v ahead runs 60 degrees or more away, only the base 3 m remain: 50 m
    // before a right angle of the square, looking 100 m ahead.
    BuildScene(LoadFixture("testsquare.scene.json"));
    auto* square = engine::GameObject::Find("TestSquare/WayPoints")->GetComponent<VodIzorodiTool::WaypointCircuit>();
    TrackWaypointCircuit::Instance().Init(square->Waypoints(), false);
    auto* smart = Driver<SmartAI>(250, 0, 100 / 1.5f);
    EXPECT_NEAR(smart->CalculateDetectingPointAddDistance(), 3, 1e-3f);
    auto* before = Driver<SmartAI>(150, 0, 100 / 1.5f); // 100 m on is still the straight
    EXPECT_NEAR(before->CalculateDetectingPointAddDistance(), 3 + 100, 1e-3f);
}

TEST_F(DriverAvoidanceTest, TheEdgeCorrectionSteersBackIntoTheOuterLanes) {
    struct Case {
        float offset, degrees;
    };
    // 3 lanes on 12 m: the outer lane centres at -1/3 and +1/3, 5 × 12 degrees per unit past them.
    const Case cases[] = {{0, 0}, {-1.0f / 3, 0}, {-0.4f, 4}, {0.45f, -7}, {-0.9f, 20}, {0.9f, -20}};
    for (const Case& c : cases) {
        auto* d = Driver<SmartAI>(50, c.offset, 10);
        EXPECT_NEAR(d->GetAddSteerAngle(), c.degrees, 1e-3f) << c.offset;
    }
}

TEST_F(DriverAvoidanceTest, TheLookAheadPointMovesIntoTheBestGap) {
    struct Case {
        const char* what;
        float ownOffset;
        std::function<void(DriverAvoidanceTest&)> place;
        std::optional<float> x; // where the point ends up across the road; none: untouched
    };
    const Case cases[] = {
        {"nothing ahead", 0, [](DriverAvoidanceTest&) {}, std::nullopt},
        {"a car in the lane, both sides free: the own side (right on the centre)", 0,
         [](DriverAvoidanceTest& t) { t.Traffic(20, 0); }, 3.5f},
        {"left of the centre: left", -0.01f, [](DriverAvoidanceTest& t) { t.Traffic(20, 0); }, -3.5f},
        {"a car in another lane is not in the way", 0, [](DriverAvoidanceTest& t) { t.Traffic(20, 1.0f / 3); },
         std::nullopt},
        {"10 m behind is not considered", 0, [](DriverAvoidanceTest& t) { t.Traffic(-10, 0); }, std::nullopt},
        {"at the look-ahead distance neither", 0, [](DriverAvoidanceTest& t) { t.Traffic(33, 0); }, std::nullopt},
        {"only the left fits", 0.2f, [](DriverAvoidanceTest& t) { t.Traffic(20, 0.3f); }, 3.6f - 1 - 8.6f / 2},
        {"an obstacle", 0, [](DriverAvoidanceTest& t) { t.Obstacle(20, 0.1f); }, 1.2f + 1 + 3.8f / 2},
        {"two cars within 25 m: the widest of three gaps", 0,
         [](DriverAvoidanceTest& t) {
             t.Traffic(20, 0);
             t.Traffic(30, -1.0f / 3);
         },
         3.5f},
        {"the second car 25 m behind the first: only the first", -0.01f,
         [](DriverAvoidanceTest& t) {
             t.Traffic(5, 0);
             t.Traffic(30, 1.0f / 3);
         },
         -3.5f},
        {"an obstacle before a car: the obstacle is object 1", 0,
         [](DriverAvoidanceTest& t) {
             t.Obstacle(10, 0.1f);
             t.Traffic(20, -0.25f);
         },
         1.2f + 1 + 3.8f / 2}, // gaps 2, 2.2 (middle) and 3.8 (right of the obstacle)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NPCCarManager::Instance->allNPCCars.clear();
        TrackLevel::Instance().roadObstaclesList.clear();
        c.place(*this);
        auto* d = Driver<SmartAI>(50, c.ownOffset, 20);
        const Vector3 plain(0, 0, 83);
        const Vector3 p = d->DetectingCollision(plain);
        if (!c.x) EXPECT_EQ(p, plain);
        else EXPECT_NEAR(p.x, *c.x, 1e-3f);
    }
}

TEST_F(DriverAvoidanceTest, TrafficDriversMindSlowerCarsAndThePlayerRaceDriversOnlyTraffic) {
    Traffic(20, 0, 30); // faster than the traffic driver below
    auto* traffic = Driver<NpcCarAI>(50, 0, 15, "Traffic");
    traffic->canOverTake = true;
    const Vector3 plain(0, 0, 100);
    EXPECT_EQ(traffic->DetectingCollision(plain), plain); // a faster car is not in its way

    auto* me = Driver<MyCarAI>(70, 0, 10, "Player");
    MyCarAI::Instance = me;
    EXPECT_NEAR(traffic->DetectingCollision(plain).x, 3.5f, 1e-3f); // the slower player is
    me->theCar->speedMPS = 15;
    EXPECT_EQ(traffic->DetectingCollision(plain), plain); // ... unless at least as fast

    me->theCar->speedMPS = 5;
    NPCCarManager::Instance->allNPCCars.clear();
    auto* rival = Driver<SmartAI>(50, 0, 20);
    EXPECT_EQ(rival->DetectingCollision(plain), plain); // a race driver never sees the player
}

} // namespace
