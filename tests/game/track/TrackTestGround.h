#pragma once
#include "game/data/LevelData.h"
#include "game/track/TrackWaypointCircuit.h"
#include "tests/game/vehicle/CarTestGround.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// A scene in the track form of docs/tracks.md, built in code: a stadium loop driven clockwise
// from the origin along +z (a straight at x = 0, a half circle, a straight back at x = 2R, a
// half circle home), waypoints every 10 m on the straights and 5 m in the bends.
struct StadiumTrack {
    float straight = 250;
    float radius = 220;
    float width = 12;
    float lanes = 3;
    bool walls = false; // barriers along both road edges
    // Progress distances of the checkpoints; each is moved to the middle of its segment.
    std::vector<float> checkPoints{25, 1855};
    struct Obstacle {
        float progress = 0;
        float wayOffset = 0;
        float width = 2;
    };
    std::vector<Obstacle> obstacles;

    float Length() const;
    // The centre line at a progress distance, with the unit driving direction.
    engine::Vector3 At(float progress, engine::Vector3* direction = nullptr) const;
    // {"name": ..., "objects": [the level]} with LevelInfo, WaypointCircuit, checkpoints,
    // obstacles and a flat road mesh under it all.
    nlohmann::json Scene(const std::string& name = "Stadium") const;
};

// The car test ground (the car models and configuration; the track scenes bring their own
// road) with the world layer registered, the car manager and traffic manager on the main object and no race running.
class TrackTestGround : public CarTestGround {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds a scene document's objects into the active scene.
    static std::vector<engine::GameObject*> BuildScene(const nlohmann::json& doc);
    // A fixture file of tests/game/track/fixtures.
    static nlohmann::json LoadFixture(const std::string& file);
    // Builds the stadium and sets it up for a row racing from checkpoint 0 to 1; asserts it loads.
    void LoadStadium(const StadiumTrack& track, bool reverse = false);
    static DevAroridi::LevelData Row(int start, int end, bool reverse = false);
    static DevAroridi::CarBaseData StockRecord(int carIndex = 0);
    // Runs physics steps while counting the race clock down as the race does.
    void RaceSteps(int steps);

    StadiumTrack stadium_;
};
