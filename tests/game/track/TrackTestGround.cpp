/*
 * Prepares the world that the track tests share and puts it back afterwards. Route, race state and
 * game data live in singletons that outlast a test, so SetUp and TearDown both clear the world
 * state and the route. In between, a test builds a scene from JSON, has TrackLevel set it up for a
 * row, and advances the race with RaceSteps.
 */
#include "tests/game/track/TrackTestGround.h"

#include "game/frame/GameDataManager.h"
#include "game/track/BaseCarAI.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/WorldRegistration.h"

#include "engine/core/ObjectTree.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <cmath>
#include <fstream>

using namespace DevAroridi;
using engine::Vector3;
using nlohmann::json;

void TrackTestGround::SetUp() {
    CarTestGround::SetUp();
    // Track scenes bring their own road.
    engine::DestroyImmediate(wall_);
    engine::DestroyImmediate(road_);
    // The objects are gone, so the base fixture's pointers must not keep referring to them.
    wall_ = road_ = nullptr;
    RegisterWorld();
    ResetWorldState();
    // An empty waypoint list drops the route a previous test may have left.
    TrackWaypointCircuit::Instance().Init({}, false);
    engine::DontDestroyOnLoad(main_); // as the game's main object: it outlives scene loads
    main_->AddComponent<CarManager>();
    main_->AddComponent<NPCCarManager>();
    // A fixed seed makes random choices repeat from run to run.
    engine::Random::InitState(1234);
}

void TrackTestGround::TearDown() {
    ResetWorldState();
    TrackWaypointCircuit::Instance().Init({}, false);
    GameDataManager::Instance().Reset();
    CarTestGround::TearDown();
}

std::vector<engine::GameObject*> TrackTestGround::BuildScene(const json& doc) {
    return engine::ObjectTree::BuildAll(doc.at("objects"), nullptr, doc.value("name", std::string("test scene")));
}

// A missing file gives a failed stream, which json::parse answers with an exception.
json TrackTestGround::LoadFixture(const std::string& file) {
    std::ifstream in(std::string(STREETRACE_SOURCE_DIR) + "/tests/game/track/fixtures/" + file);
    return json::parse(in);
}

LevelData TrackTestGround::Row(int start, int end, bool reverse) {
    LevelData row;
    row.GameStartCheckPointIndex = start;
    row.GameEndCheckPointIndex = end;
    row.IsReverse = reverse;
    row.Time = 120;
    return row;
}

void TrackTestGround::LoadStadium(const StadiumTrack& track, bool reverse) {
    stadium_ = track;
    BuildScene(track.Scene());
    const int last = static_cast<int>(track.checkPoints.size()) - 1;
    // Reversed, the last checkpoint becomes the start and the first the end, because driving order
    // is turned round too. With the two default checkpoints that is Row(1, 0, true).
    ASSERT_TRUE(TrackLevel::Instance().Setup("Stadium", reverse ? Row(last, 0, true) : Row(0, last)))
        << TrackLevel::Instance().LastError;
    RaceState& race = RaceState::Instance();
    // Needs the successful Setup above, which provides both the route and the checkpoints.
    race.GameStartDistance =
        BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().StartCheckPoint()->transform().position());
    race.GameEndDistance =
        BaseCarAI::CalculateProgressDistanceImproved(TrackLevel::Instance().EndCheckPoint()->transform().position());
}

CarBaseData TrackTestGround::StockRecord(int carIndex) { return CarResources::StockRecords().at(carIndex); }

void TrackTestGround::RaceSteps(int steps) {
    RaceState& race = RaceState::Instance();
    for (int i = 0; i < steps; ++i) {
        // The clock stands still outside a match while physics goes on, so a test can let cars
        // settle first. LeftTime is not held at zero.
        if (race.InMatch) race.LeftTime -= engine::Time::fixedDeltaTime();
        StepPhysics(1);
    }
}
