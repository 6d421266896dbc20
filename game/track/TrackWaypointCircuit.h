#pragma once
#include "game/track/CircuitCache.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <vector>

namespace DevAroridi {

// The race route: the level's waypoints in driving order (reversed on a reverse track),
// initialised at every level load. Progress distances are metres along its centre line from
// waypoint 0, in [0, Length).
class TrackWaypointCircuit : public CircuitCache {
public:
    // The route at one progress distance.
    struct RoutePoint {
        engine::Vector3 position;
        engine::Vector3 direction;   // unit driving direction
        engine::Vector3 wayWidthDir; // unit vector across the road, pointing right
        float wayWidthLen = 0;       // road width, metres
        float LaneCount = 0;

        RoutePoint() = default;
        // widthVector = the across direction times the road width.
        RoutePoint(const engine::Vector3& position, const engine::Vector3& direction,
                   const engine::Vector3& widthVector, float laneCount);
        // The left road edge beside position.
        engine::Vector3 GetRoadLeftStartPos() const;
    };

    static TrackWaypointCircuit& Instance();

    // Sets the route up for a level: the waypoints in authored order, reversed when isReverse.
    void Init(const std::vector<engine::Ref<engine::Transform>>& AllWayPoints, bool IsReverse);

    engine::Vector3 GetRoutePosition(float dist, engine::Vector3& wayWidth, int& thisPoint, int lastPoint,
                                     bool smoothRoute = false);
    RoutePoint GetRoutePoint(float dist, int& thisFoundPoint, int lastPoint = -1, bool smoothRoute = false);
    RoutePoint GetRoutePoint(float dist) {
        int found = 0;
        return GetRoutePoint(dist, found, -1);
    }

    const std::vector<engine::Vector3>& GetAllPoints() const { return points; }
    const std::vector<float>& GetAllPointsWidth() const { return WayWidths; }
    const std::vector<engine::Vector3>& GetAllWidthDir() const { return WidthDirs; }
    float GetDistance(int index) const { return distances.at(index); }
    const std::vector<engine::Ref<engine::Transform>>& Waypoints() const { return waypointList; }

    // The waypoints in driving order.
    std::vector<engine::Ref<engine::Transform>> waypointList;
};

} // namespace DevAroridi
