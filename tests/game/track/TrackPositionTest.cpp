// The track position on the small square of fixtures/testsquare.scene.json: a 300 m square
// driven clockwise from the origin (north along x = 0, east, south, west), waypoints every
// 100 m, 12 m and 3 lanes on the first side, 10 m and 2 lanes elsewhere.
#include "game/track/BaseCarAI.h"
#include "game/track/LevelInfo.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/track/WaypointCircuit.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/EffectManager.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DevAroridi;
using engine::Vector3;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TrackPositionTest : public TrackTestGround {
protected:
    void SetUp() override {
        TrackTestGround::SetUp();
        BuildScene(LoadFixture("testsquare.scene.json"));
        ASSERT_TRUE(LevelInfo::Instance);
        circuit = LevelInfo::Instance->WayPointRoot->GetComponent<VodIzorodiTool::WaypointCircuit>();
        ASSERT_NE(circuit, nullptr);
        route().Init(circuit->Waypoints(), false);
    }
    static TrackWaypointCircuit& route() { return TrackWaypointCircuit::Instance(); }

    VodIzorodiTool::WaypointCircuit* circuit = nullptr;
};

TEST_F(TrackPositionTest, TheLoopIsCachedInDrivingOrderWithTheClosingSegment) {
    ASSERT_EQ(route().numPoints, 12);
    ASSERT_EQ(route().distances.size(), 13u);
    for (int i = 0; i <= 12; ++i) EXPECT_FLOAT_EQ(route().GetDistance(i), 100.0f * i);
    EXPECT_FLOAT_EQ(route().Length(), 1200);
    EXPECT_FLOAT_EQ(circuit->LengthNoneLoop(), 1100);
    ExpectNear(route().points[12], route().points[0]);
    // Across the road, pointing right: +x on the first side, the inner diagonal at a corner.
    ExpectNear(route().WidthDirs[1], Vector3(1, 0, 0));
    ExpectNear(route().WidthDirs[0], Vector3(1, 0, 1).normalized());
    ExpectNear(route().WidthDirs[7], Vector3(-1, 0, 0));
    EXPECT_FLOAT_EQ(route().WayWidths[1], 12);
    EXPECT_FLOAT_EQ(route().WayLaneCount[1], 3);
    EXPECT_FLOAT_EQ(route().WayWidths[5], 10);
    EXPECT_FLOAT_EQ(route().WayLaneCount[5], 2);
}

TEST_F(TrackPositionTest, PositionsAlongTheLoop) {
    struct Case {
        float dist;
        int lastPoint;
        Vector3 position;
        int segmentEnd;
    };
    const Case cases[] = {
        {0, -1, {0, 0, 0}, 0},      {50, -1, {0, 0, 50}, 1},  {100, -1, {0, 0, 100}, 1}, {350, -1, {50, 0, 300}, 4},
        {1150, -1, {50, 0, 0}, 12}, {1200, -1, {0, 0, 0}, 0}, // the loop length is waypoint 0 again
        {1250, 3, {0, 0, 50}, 1},                             // past the length: wrapped and searched from the start
        {3650, -1, {0, 0, 50}, 1},                            // any number of laps
        {-5, -1, {0, 0, 0}, 0},                               // not wrapped: waypoint 0
        {50, 5, {100, 0, 300}, 5},                            // a search start past the distance is not corrected
        {450, 2, {150, 0, 300}, 5},                           // searched forward from a start before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dist " << c.dist << " from " << c.lastPoint);
        Vector3 width;
        int found = -7;
        ExpectNear(route().GetRoutePosition(c.dist, width, found, c.lastPoint), c.position);
        EXPECT_EQ(found, c.segmentEnd);
    }
}

TEST_F(TrackPositionTest, RoutePointsTakeTheLaneCountOfTheSegmentEnd) {
    TrackWaypointCircuit::RoutePoint rp = route().GetRoutePoint(150);
    ExpectNear(rp.direction, Vector3(0, 0, 1));
    ExpectNear(rp.wayWidthDir, Vector3(1, 0, 0));
    EXPECT_NEAR(rp.wayWidthLen, 12, 1e-4f);
    EXPECT_FLOAT_EQ(rp.LaneCount, 3);
    ExpectNear(rp.GetRoadLeftStartPos(), Vector3(-6, 0, 150));

    // Towards the corner the width vector is a blend of the two ends: shorter than either
    // width's mean, and the lanes are the end waypoint's, not a blend.
    rp = route().GetRoutePoint(250);
    EXPECT_FLOAT_EQ(rp.LaneCount, 2);
    EXPECT_LT(rp.wayWidthLen, 11);
    EXPECT_GT(rp.wayWidthLen, 10);

    // Within 0.1 m of the loop's end the direction already turns towards the start.
    rp = route().GetRoutePoint(1199.95f);
    EXPECT_LT(rp.direction.x, 0);
    EXPECT_GT(rp.direction.z, 0);
}

TEST_F(TrackPositionTest, AReverseRowStartsAtTheLastAuthoredWaypoint) {
    route().Init(circuit->Waypoints(), true);
    ExpectNear(route().points[0], Vector3(100, 0, 0));
    Vector3 width;
    int found = 0;
    ExpectNear(route().GetRoutePosition(150, width, found, -1), Vector3(250, 0, 0));
    TrackWaypointCircuit::RoutePoint rp = route().GetRoutePoint(50);
    ExpectNear(rp.direction, Vector3(1, 0, 0));
    ExpectNear(rp.wayWidthDir, Vector3(0, 0, -1)); // right of east is south, outside the square now
    EXPECT_FLOAT_EQ(route().Length(), 1200);
    // The scene's own circuit keeps the authored order.
    ExpectNear(circuit->points[0], Vector3(0, 0, 0));
    EXPECT_NEAR(circuit->CalculateStartProgressDistanceImproved(Vector3(0, 0, 50)), 50, 1e-3f);
    EXPECT_NEAR(BaseCarAI::CalculateProgressDistanceImproved(Vector3(0, 0, 50)), 1050, 1e-3f);
}

TEST_F(TrackPositionTest, ProgressOfWorldPositions) {
    struct Case {
        Vector3 position;
        float progress;
    };
    const Case cases[] = {
        {{0, 0, 50}, 50},
        {{4, 0, 50}, 50},     // beside the centre line
        {{0, 7, 150}, 150},   // height plays no part on a flat road
        {{-40, 0, 150}, 150}, // far beside the road, still between the width lines
        {{50, 0, 303}, 350},
        {{250, 0, 0}, 950},
        // Exactly on a waypoint's width line (the waypoint itself included) the point belongs
        // to the segment starting there: 100 m, not 0 or a segment across the square.
        {{3, 0, 100}, 100},
        {{300, 0, 200}, 700},
        // Just behind waypoint 0 the projection on the closing segment reaches the loop
        // length: 0, inside the loop.
        {{0, 0, -1}, 0},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y << "," << c.position.z);
        EXPECT_NEAR(BaseCarAI::CalculateProgressDistanceImproved(c.position), c.progress, 1e-3f);
    }
    EXPECT_FALSE(log.Contains("Can not find current distance"));
}

// A driver without a car of its own model: a bare chassis object.
class TestDriver : public BaseCarAI {
public:
    int resets = 0;
    void OnProgressDistanceReset() override { ++resets; }
};

TEST_F(TrackPositionTest, WayOffsetIsHeldSoThatTheCarStaysOnTheRoad) {
    engine::GameObject* go = engine::GameObject::Create("Car");
    BaseCar* car = go->AddComponent<BaseCar>();
    auto* driver = go->AddComponent<TestDriver>();
    driver->theCar = car;
    driver->mCarSize = Vector3(2, 1.4f, 4.2f);
    // Between two waypoints of one straight: the road is 12 m wide and runs along +z.
    const TrackWaypointCircuit::RoutePoint rp = route().GetRoutePoint(150);
    struct Case {
        float x;
        float offset;
    };
    // 12 m road, car 2 m wide: at most 0.5 - 1/12 either side.
    const Case cases[] = {{0, 0},         {3, 0.25f},      {-3, -0.25f},     {5, 5.0f / 12},
                          {6, 5.0f / 12}, {20, 5.0f / 12}, {-20, -5.0f / 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        go->transform().set_position(Vector3(c.x, 0.5f, 150));
        driver->UpdateCurrentWayOffset(rp);
        EXPECT_NEAR(driver->CurCarWayOffset(), c.offset, 1e-5f);
    }
    // The world point of an offset.
    ExpectNear(BaseCarAI::CalcuateWayOffsetPostion(rp.position, rp, 0.25f), Vector3(3, 0, 150));
}

TEST_F(TrackPositionTest, LaneCentres) {
    struct Case {
        float offset, lanes, centre;
    };
    const Case cases[] = {
        {0, 3, 0},
        {-0.333f, 3, -1.0f / 3},
        {0.2f, 3, 1.0f / 3},
        {-0.45f, 3, -1.0f / 3},
        {-0.25f, 2, -0.25f},
        {0.25f, 2, 0.25f},
        {0, 2, 0.25f},
        {0.1f, 1, 0},
        // At the road edge an offset belongs to the outer lane, not to one beyond the edge.
        {0.5f, 3, 1.0f / 3},
        {-0.5f, 2, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " of " << c.lanes << " lanes");
        EXPECT_NEAR(BaseCarAI::LaneCentreOf(c.offset, c.lanes), c.centre, 1e-5f);
    }
}

TEST_F(TrackPositionTest, ACarsProgressOnlyMovesForwardAndWrapsAtTheLoopLength) {
    engine::GameObject* go = engine::GameObject::Create("Car");
    BaseCar* car = go->AddComponent<BaseCar>();
    auto* driver = go->AddComponent<TestDriver>();
    driver->set_enabled(false); // stepped by hand
    driver->theCar = car;
    driver->waypointCircuit = &route();
    driver->mCarSize = Vector3(2, 1.4f, 4.2f);
    driver->currentProgressDistance = 50;

    go->transform().set_position(Vector3(0, 0, 60));
    driver->UpdateTrackingPoint();
    EXPECT_NEAR(driver->currentProgressDistance, 60, 1e-3f);
    // Driving back: the route point is ahead of the car now, so the progress stays.
    go->transform().set_position(Vector3(0, 0, 40));
    driver->UpdateTrackingPoint();
    EXPECT_NEAR(driver->currentProgressDistance, 60, 1e-3f);
    // Beside the road the jump includes the lateral part.
    go->transform().set_position(Vector3(4, 0, 63));
    driver->UpdateTrackingPoint();
    EXPECT_NEAR(driver->currentProgressDistance, 65, 1e-3f);

    driver->currentProgressDistance = 1195;
    driver->lastPoint = 12;
    go->transform().set_position(Vector3(0, 0, 3));
    driver->UpdateTrackingPoint();
    EXPECT_NEAR(driver->currentProgressDistance, std::sqrt(25.0f + 9.0f) - 5, 1e-3f);
    EXPECT_EQ(driver->lastPoint, -1);
    EXPECT_EQ(driver->resets, 1);
}

TEST_F(TrackPositionTest, TheFinishLineEffectStandsAcrossTheRouteAtItsDistance) {
    EffectManager& effects = EffectManager::Instance();
    effects.CreateGameEndLineEffect(150);
    engine::GameObject* line = effects.endLineEffects.Get();
    ASSERT_NE(line, nullptr);
    ExpectNear(line->transform().position(), Vector3(0, 0.5f, 150));
    ExpectNear(line->transform().forward(), Vector3(0, 0, 1));
    effects.ClearAllCreatedEffects();
}

} // namespace
