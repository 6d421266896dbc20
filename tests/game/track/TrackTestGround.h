#pragma once
#include "game/data/LevelData.h"
#include "game/track/TrackWaypointCircuit.h"
#include "tests/game/vehicle/CarTestGround.h"
#include "tests/support/StadiumTrack.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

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
