// Setting a loaded track scene up for a race: the numbered checkpoints, the road obstacles,
// the finish report, and the content errors that refuse a race.
#include "game/track/TrackLevel.h"
#include "game/frame/LayerManager.h"
#include "game/track/BaseCarAI.h"
#include "game/track/CarCheckPoint.h"
#include "game/track/CheckPoint.h"
#include "game/track/LevelInfo.h"
#include "game/track/NPCCar.h"
#include "game/track/RaceState.h"
#include "game/track/RoadObstacle.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::Vector3;
using nlohmann::json;

namespace {

// Declared ahead so that the const char* overload can forward to it.
json& Child(json& node, const std::string& name);
json& Child(json& node, const char* name) { return Child(node, std::string(name)); }
// Returns a reference into the document, so assigning through it edits the loaded scene in place.
// The first child with the name wins. A node without that child, or without any "children", ends
// in the exception, so a misspelt name fails the test instead of silently changing nothing.
json& Child(json& node, const std::string& name) {
    for (json& c : node["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("no child " + name);
}

class TrackLevelTest : public TrackTestGround {
protected:
    json square = LoadFixture("testsquare.scene.json");
    // The reference points into square and goes stale when square is assigned again, so it is
    // fetched anew after each reload.
    json& level() { return square["objects"][0]; }
    json& waypoints() { return Child(level(), "WayPoints")["children"]; }
    // The objects have to be in the world before Setup runs, because Setup works on the loaded
    // scene. On false the reason is in TrackLevel's LastError, and the built objects are still
    // there.
    bool Load(const LevelData& row) {
        BuildScene(square);
        return TrackLevel::Instance().Setup("TestSquare", row);
    }
};

TEST_F(TrackLevelTest, CheckpointsAreNumberedByChildOrderAndObstaclesPlacedOnTheRoute) {
    ASSERT_TRUE(Load(Row(0, 2))) << TrackLevel::Instance().LastError;
    TrackLevel& track = TrackLevel::Instance();
    ASSERT_EQ(track.GetAllCheckPoints().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        CheckPoint* cp = track.CheckPointAt(i);
        ASSERT_NE(cp, nullptr);
        EXPECT_EQ(cp->Number(), i);
        EXPECT_EQ(cp->gameObject().name(), "CheckPoint" + std::to_string(i));
    }
    // The row names checkpoints 0 and 2 as start and end. On the 1200 m loop they lie at 50 m and
    // 650 m, so the start comes before the end in driving order.
    EXPECT_NEAR(BaseCarAI::CalculateProgressDistanceImproved(track.StartCheckPoint()->transform().position()), 50,
                1e-3f);
    EXPECT_NEAR(BaseCarAI::CalculateProgressDistanceImproved(track.EndCheckPoint()->transform().position()), 650,
                1e-3f);

    const std::vector<RoadObstacle*> obstacles = track.GetRoadObstacleList();
    ASSERT_EQ(obstacles.size(), 1u);
    const RoadObstacle& o = *obstacles[0];
    EXPECT_NEAR(o.obstacleDistance, 150, 1e-3f);
    EXPECT_FLOAT_EQ(o.obstacleWidth, 2);
    EXPECT_FLOAT_EQ(o.obstacleType, 1);
    // The offset is a fraction of the road width, measured from the centre line: 3 m to the right
    // on a 12 m road gives 0.25.
    EXPECT_NEAR(o.obstalceWayOffset, 3.0f / 12, 1e-5f);
    EXPECT_EQ(o.gameObject().layer(), LayerManager::RoadObstacle);
}

TEST_F(TrackLevelTest, AnObstacleOffTheRoadEdgeIsHeldSoThatItsWidthStaysOnTheRoad) {
    // Unheld, 5.5 m would give an offset of 5.5 / 12 = 0.458. The obstacle is 2 m wide, so its
    // centre may be at most 6 - 1 = 5 m out, which gives 0.417.
    Child(level(), "RoadObstacles")["children"][0]["position"] = {5.5, 0, 150};
    json& barrier = Child(level(), "RoadObstacles")["children"][0];
    // A child object is added to check that the obstacle layer is set on the children as well as
    // on the obstacle itself.
    barrier["children"] = {{{"name", "Cone"}}};
    ASSERT_TRUE(Load(Row(0, 2))) << TrackLevel::Instance().LastError;
    const RoadObstacle& o = *TrackLevel::Instance().GetRoadObstacleList().at(0);
    EXPECT_NEAR(o.obstalceWayOffset, (6.0f - 1.0f) / 12, 1e-5f); // half = 6 - 1
    EXPECT_NEAR(o.transform().position().x, 5.5f, 1e-5f);        // the object stays where it is
    EXPECT_EQ(o.transform().GetChild(0)->gameObject().layer(), LayerManager::RoadObstacle);
}

// Each case damages one thing in a good scene, or asks for an unusable row, and expects Setup to
// return false, give the reason in LastError and log it as an error.
TEST_F(TrackLevelTest, BadContentIsAClearErrorNamingTheSceneAndTheObject) {
    struct Case {
        const char* what;
        std::function<void(json& level)> spoil;
        LevelData row;
        // Looked up as a substring, so a case may give just the telling part of the message.
        const char* message;
    };
    const Case cases[] = {
        {"no LevelInfo", [](json& level) { level["components"] = json::array(); }, Row(0, 2),
         "Track scene 'TestSquare': the scene has no LevelInfo"},
        {"zero width",
         [](json& level) {
             // In a waypoint's scale, x is the road width and y the lane count. This case zeroes
             // the width, the next one the lanes.
             Child(level, "WayPoints")["children"][5]["scale"] = {0, 2, 1};
         },
         Row(0, 2), "Track scene 'TestSquare': waypoint 'WayPoint05' has road width 0"},
        {"no lanes",
         [](json& level) {
             Child(level, "WayPoints")["children"][7]["scale"] = {10, 0, 1};
         },
         Row(0, 2), "waypoint 'WayPoint07' has lane count 0"},
        {"two waypoints at one place",
         [](json& level) {
             // This is where WayPoint01 stands, so the segment between the two would have no
             // length.
             Child(level, "WayPoints")["children"][2]["position"] = {0, 0, 100};
         },
         Row(0, 2), "waypoints 'WayPoint01' and 'WayPoint02' are at the same place"},
        {"end out of range", [](json&) {}, Row(0, 7),
         "Track scene 'TestSquare': the row's checkpoints (start 0, end 7) are out of range: 'CheckPoints' has 4"},
        {"negative start", [](json&) {}, Row(-1, 2), "are out of range"},
        {"start is end", [](json&) {}, Row(2, 2), "the row's start and end checkpoint are the same"},
        {"start after end", [](json&) {}, Row(2, 1),
         "the row's start checkpoint 2 (at 650 m) is not before its end checkpoint 1 (at 350 m)"},
        {"reverse row in authored order", [](json&) {}, Row(0, 2, true), "is not before its end checkpoint"},
        {"no circuit", [](json& level) { Child(level, "WayPoints")["components"] = json::array(); }, Row(0, 2),
         "WayPointRoot 'WayPoints' has no WaypointCircuit"},
        {"one waypoint",
         [](json& level) {
             // Keeps the first entry of the circuit's list. The waypoint objects themselves stay
             // in the scene, so it is the list that decides how long the route is.
             json& items = Child(level, "WayPoints")["components"][0]["fields"]["waypointList"]["items"];
             items = json::array({items[0]});
         },
         Row(0, 2), "has 1 waypoints; a route needs at least 2"},
        {"checkpoint off the road",
         [](json& level) {
             Child(level, "CheckPoints")["children"][3]["position"] = {150, 0, -400};
         },
         Row(0, 2), "checkpoint 'CheckPoint3' is not on the road"},
        {"no checkpoint root", [](json& level) { level["components"][0]["fields"].erase("checkPointRoot"); }, Row(0, 2),
         "LevelInfo on 'TestSquare' has no checkPointRoot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case changed the document in place, so every case starts from a newly read
        // one.
        square = LoadFixture("testsquare.scene.json");
        c.spoil(level());
        // Has to exist before Load, or the error logged during Setup would be missed.
        engine::LogCapture log;
        EXPECT_FALSE(Load(c.row));
        EXPECT_NE(TrackLevel::Instance().LastError.find(c.message), std::string::npos)
            << TrackLevel::Instance().LastError;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
        // Nothing of the bad level is set up.
        EXPECT_TRUE(TrackLevel::Instance().GetAllCheckPoints().empty());
        // A refused scene has still been built, so it is removed before the next case builds
        // another of the same name. The case without a LevelInfo has no Instance to find the level
        // by, hence the search by root name as well.
        if (LevelInfo::Instance) engine::DestroyImmediate(&LevelInfo::Instance->gameObject());
        for (engine::GameObject* root : engine::World::Get().Roots())
            if (root->name() == "TestSquare") engine::DestroyImmediate(root);
    }
    // A reverse row with its checkpoints in reverse driving order is fine.
    square = LoadFixture("testsquare.scene.json");
    // Reversed, the route starts at the last authored waypoint, which turns 650 m into 450 m and
    // 50 m into 1050 m. Checkpoint 2 therefore comes before checkpoint 0, and the same pair in
    // authored order is refused above.
    EXPECT_TRUE(Load(Row(2, 0, true))) << TrackLevel::Instance().LastError;
}

// The finish: a race car touching the end checkpoint in a match.
class CheckPointTest : public TrackLevelTest {
protected:
    // The track is set up before a test creates its cars, and row (0, 2) makes checkpoint 2 the
    // end. The handler collects each report in order, so tests can check both who finished and how
    // often.
    void SetUp() override {
        TrackLevelTest::SetUp();
        ASSERT_TRUE(Load(Row(0, 2)));
        RaceState::Instance().CarFinished.Subscribe(nullptr, [this](BaseCar* car) { finished.push_back(car); });
    }
    void TearDown() override {
        // The handler holds this fixture's this pointer while RaceState outlives the test, so it
        // has to go before the fixture does.
        RaceState::Instance().CarFinished.Clear();
        TrackLevelTest::TearDown();
    }
    Car* RaceCar(CarType type) { return CarManager::Instance->CreateCar(StockRecord(), type); }
    static engine::Collider& BodyOf(BaseCar* car) { return *CarUtility::FindCarMainCollider(car); }
    // Dereferences without a check, so i must be a checkpoint of the loaded scene, 0 to 3 here.
    CheckPoint& Number(int i) { return *TrackLevel::Instance().CheckPointAt(i); }

    std::vector<BaseCar*> finished;
};

// Touches are fed straight into reached(), without physics steps, so the test controls their order
// and number exactly.
TEST_F(CheckPointTest, TouchingTheEndCheckpointReportsThatCarOnceAndOnlyDuringAMatch) {
    Car* player = RaceCar(CarType::MyCar);
    Car* rival = RaceCar(CarType::AICar);
    ASSERT_NE(player->carCheckPoint.Get(), nullptr);
    EXPECT_EQ(player->carCheckPoint->CheckPointList.size(), 4u);

    Number(2).reached(BodyOf(rival)); // before the match: nothing
    EXPECT_TRUE(finished.empty());
    // A touch outside a match leaves the flag clear too; otherwise the rival's real finish later
    // on would count as a repeat.
    EXPECT_FALSE(rival->carCheckPoint->CheckPointList[2]);

    RaceState::Instance().InMatch = true;
    // Checkpoint 1 is not the row's end: the touch is recorded in the car's flags but reports no
    // finish.
    Number(1).reached(BodyOf(player));
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(player->carCheckPoint->CheckPointList[1]);
    // The rival finishes without any earlier checkpoint; a second collider of the same car
    // (and a second touch) reports nothing more.
    Number(2).reached(BodyOf(rival));
    Number(2).reached(BodyOf(rival));
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], rival);

    Number(2).reached(BodyOf(player));
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1], player);

    // After the race start's reset the flags are clear and keep their number.
    player->carCheckPoint->Reset();
    EXPECT_EQ(player->carCheckPoint->CheckPointList, std::vector<bool>(4, false));
    RaceState::Instance().InMatch = false;
    // The reset has cleared the flag for checkpoint 2, so it is the ended match alone that keeps
    // this touch from being reported.
    Number(2).reached(BodyOf(player));
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(CheckPointTest, TrafficAndObjectsThatAreNoCarAreIgnored) {
    // With a match running and the end checkpoint touched, a race car would be reported, so the
    // silence below comes from what touches it.
    RaceState::Instance().InMatch = true;
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    auto* box = crate->AddComponent<engine::BoxCollider>();
    Number(2).reached(*box);
    NPCCar* traffic =
        CarManager::Instance->CreateNPCCar(ConfigFileManager::Instance().GetNPCCarConfigs().at(0), 300, 0);
    Number(2).reached(BodyOf(traffic));
    EXPECT_TRUE(finished.empty());
}

} // namespace
