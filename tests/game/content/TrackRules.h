#pragma once
#include "game/data/LevelData.h"
#include "game/data/NpcCarDistribution.h"
#include "tests/game/content/TrackRoute.h"
#include "tests/game/content/TrackScene.h"

#include <optional>
#include <string>
#include <vector>

// What a track scene must be for the race code to drive it, each rule a list of problems that
// name the track, the row and the place (an empty list: the rule holds).
class TrackRules {
public:
    // The widest car, the traffic truck: what must fit beside an obstacle (with a metre more).
    static constexpr float kCarWidth = 2.4f;
    static constexpr float kMinSpacing = 1.0f, kMaxSpacing = 20.0f; // between waypoints, m
    static constexpr float kMaxTurn = 5.0f;                         // heading change per waypoint, degrees
    static constexpr float kMinLaneWidth = 3.0f, kMaxLaneWidth = 5.5f;
    static constexpr float kBendMargin = 2.0f; // bend radius beyond half the road width
    static constexpr float kMinRace = 1500.0f;
    static constexpr float kSpawnHeight = 2.0f; // the ground ray starts this far above the centre line
    static constexpr float kCountdown = 3.2f;
    static constexpr float kSectionLength = 400.0f;

    explicit TrackRules(const TrackScene& scene);

    // Exactly one LevelInfo whose references resolve, with everything of the level below SceneRoot.
    std::vector<std::string> LevelInfo() const;
    // Waypoints: bare objects, widths and whole lane counts, spacing, turn per waypoint.
    std::vector<std::string> Waypoints() const;
    // Bend radius above half the width, and the width lines of neighbours not crossing on the road.
    std::vector<std::string> Bends() const;
    // No part of the road comes near another in plan view.
    std::vector<std::string> PlanOverlap() const;
    // Checkpoints: triggers across the full width in the middle of a segment, on their own road.
    std::vector<std::string> Checkpoints() const;
    // Obstacles: on the road, found by the progress look-up, leaving a car width and a metre.
    std::vector<std::string> Obstacles() const;
    // Sections of 400 m from waypoint 0 and a gate at each border.
    std::vector<std::string> Sections() const;
    // A row of the track table: checkpoints, driving order, the seam, race length, time, traffic,
    // and every obstacle inside the race (where its warning sign is given).
    std::vector<std::string> Row(const DevAroridi::LevelData& row, const std::string& label,
                                 const std::vector<DevAroridi::NpcCarDistribution>& traffic) const;
    // The ground ray from 2 m above the road meets the road first, at the centre line's height;
    // obstacles count only where the rows' cars start.
    std::vector<std::string> RoadIsClear(const std::vector<DevAroridi::LevelData>& rows) const;

    const TrackScene& scene() const { return scene_; }
    // The authored route, or nullopt when the scene has no usable waypoints.
    const std::optional<TrackRoute>& route() const { return route_; }
    const std::vector<int>& checkpoints() const { return checkpoints_; }
    // The race start and end progress of a row in its own driving order (nullopt: not found).
    std::optional<std::pair<float, float>> RaceSpan(const DevAroridi::LevelData& row) const;

private:
    std::string Where(int object) const;
    std::string At(const engine::Vector3& p) const;
    TrackRoute RowRoute(bool reverse) const;

    const TrackScene& scene_;
    int levelInfo_ = -1;
    std::vector<int> waypoints_;
    std::vector<int> checkpoints_;
    std::vector<int> obstacles_;
    std::optional<TrackRoute> route_;
};
