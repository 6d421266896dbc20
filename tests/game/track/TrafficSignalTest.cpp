// Turn-warning signs from routes with known bends.
#include "game/track/RoadObstacle.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/track/TrafficSignalManager.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace DevAroridi;
using engine::Vector3;
using Type = TrafficSignalType;

namespace {

class TrafficSignalTest : public EngineTest {
protected:
    void TearDown() override {
        TrackLevel::Instance().Clear();
        TrackWaypointCircuit::Instance().Init({}, false);
        EngineTest::TearDown();
    }

    // Due north from the origin with waypoints every 20 m; at each bend {progress, degrees}
    // the road turns (positive: right). 2 km long, then straight back to the start.
    void Route(std::vector<std::pair<float, float>> bends) {
        std::vector<engine::Ref<engine::Transform>> waypoints;
        Vector3 p;
        float heading = 0;
        for (float s = 0; s <= 2000; s += 20) {
            auto* go = engine::GameObject::Create("WayPoint");
            go->transform().set_position(p);
            go->transform().set_localScale(Vector3(12, 2, 1));
            waypoints.emplace_back(&go->transform());
            for (const auto& [at, degrees] : bends)
                if (std::fabs(at - s) < 1e-3f) heading += degrees;
            const float h = heading * 3.14159265f / 180;
            p = p + Vector3(std::sin(h), 0, std::cos(h)) * 20;
        }
        TrackWaypointCircuit::Instance().Init(waypoints, false);
    }
    void Obstacle(float distance) {
        auto* o = engine::GameObject::Create("Obstacle")->AddComponent<RoadObstacle>();
        o->obstacleDistance = distance;
        TrackLevel::Instance().roadObstaclesList.emplace_back(o);
    }
    static std::vector<TrafficSignal> Signals(float start = 200, float end = 1800) {
        TrafficSignalManager::Instance().Init(start, end);
        return TrafficSignalManager::Instance().TrafficSignalList;
    }
};

MATCHER_P2(Sign, distance, type, "") { return std::fabs(arg.Distance - distance) < 1e-3f && arg.SignalType == type; }

TEST_F(TrafficSignalTest, BendsAreWarnedOnceAtTheirSharpestPointOnTheirSide) {
    using testing::ElementsAre;
    Route({});
    EXPECT_TRUE(Signals().empty());
    Route({{1000, 30}});
    EXPECT_THAT(Signals(), ElementsAre(Sign(1000, Type::TurnRightLittle)));
    Route({{1000, -30}});
    EXPECT_THAT(Signals(), ElementsAre(Sign(1000, Type::TurnLeftLittle)));
    Route({{1000, 90}});
    EXPECT_THAT(Signals(), ElementsAre(Sign(1000, Type::TurnRightBig)));
    Route({{1000, -45}});
    EXPECT_THAT(Signals(), ElementsAre(Sign(1000, Type::TurnLeftBig)));
    Route({{1000, 15}}); // within 20 degrees: no bend
    EXPECT_TRUE(Signals().empty());
    // A left bend 140 m after a right one gets its own warning.
    Route({{1000, 30}, {1140, -30}});
    EXPECT_THAT(Signals(), ElementsAre(Sign(1000, Type::TurnRightLittle), Sign(1140, Type::TurnLeftLittle)));
    // Two right bends 100 m apart are one warning, at the sharper of the two; measured over
    // 150 m either side they add up to a sharp bend.
    Route({{1000, 25}, {1100, 35}});
    EXPECT_THAT(Signals(), ElementsAre(Sign(1100, Type::TurnRightBig)));
    // ... but 300 m apart they are two.
    Route({{1000, 30}, {1300, 30}});
    EXPECT_THAT(Signals(), ElementsAre(Sign(1000, Type::TurnRightLittle), Sign(1300, Type::TurnRightLittle)));
}

TEST_F(TrafficSignalTest, ObstaclesStrictlyInsideTheRaceAreWarnedInDistanceOrder) {
    using testing::ElementsAre;
    Route({{1000, 30}});
    Obstacle(200);  // at the start: no warning
    Obstacle(1800); // at the end: none
    Obstacle(1000); // level with the bend: after it
    Obstacle(500);
    EXPECT_THAT(Signals(),
                ElementsAre(Sign(500, Type::Obstacle), Sign(1000, Type::TurnRightLittle), Sign(1000, Type::Obstacle)));
    // A race whose start is not before its end has no warnings.
    EXPECT_TRUE(Signals(1800, 200).empty());
}

TEST_F(TrafficSignalTest, AWarningIsHandedOutOnceThePlayerIsWithin200Metres) {
    Route({{1000, 30}, {1140, -30}});
    Signals();
    TrafficSignalManager& signs = TrafficSignalManager::Instance();
    EXPECT_FALSE(signs.GetNextSignal(700));
    EXPECT_FALSE(signs.GetNextSignal(800)); // exactly 200 m: not yet
    // Both come into range together: one per call, in order.
    auto first = signs.GetNextSignal(950);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->SignalType, Type::TurnRightLittle);
    auto second = signs.GetNextSignal(950);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->SignalType, Type::TurnLeftLittle);
    EXPECT_FALSE(signs.GetNextSignal(2000));
    // Without a player's tracker nothing is handed out.
    Signals();
    EXPECT_FALSE(signs.GetNextSignal());
}

} // namespace
