#pragma once
#include "engine/math/Vector3.h"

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
