#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <vector>

namespace DevAroridi {

// The route through a loop of waypoints, cached in n + 1 entries (entry n repeats waypoint 0):
// positions, road widths (the waypoints' scale x), lane counts (scale y), the unit vectors across
// the road pointing right, and the progress distance of each entry. The centre line is the
// straight polyline through the waypoints, closed back to waypoint 0.
//
// Shared by the race route (TrackWaypointCircuit) and the scene's authored circuit.
struct CircuitCache {
    int numPoints = 0;
    std::vector<engine::Vector3> points;
    std::vector<float> WayWidths;
    std::vector<float> WayLaneCount;
    std::vector<engine::Vector3> WidthDirs;
    std::vector<float> distances;
    // Scratch of the last look-up: p1n and p2n hold its segment, i its interpolation factor.
    int p0n = 0, p1n = 0, p2n = 0, p3n = 0;
    float i = 0;
    engine::Vector3 P0, P1, P2, P3;

    // The loop length, closing segment included; 0 before a cache is made.
    float Length() const { return distances.empty() ? 0.0f : distances.back(); }

    // Fills the caches from the waypoints (nothing is cached for fewer than two). A destroyed
    // waypoint leaves its entry zero and adds no distance.
    void CachePositionsAndDistances(const std::vector<engine::Ref<engine::Transform>>& waypoints);

    // The centre-line point at a progress distance, with the width vector (direction × width)
    // there and the index of the segment's end entry. The search runs forward only, from
    // lastPoint (from the start when it is negative); a distance at or past the loop length is
    // taken modulo the length and searched from the start.
    engine::Vector3 GetRoutePosition(float dist, engine::Vector3& wayWidth, int& thisPoint, int lastPoint);

    // The segment whose two width lines enclose the point in plan view, nearer end closest
    // (the earlier segment on a tie); a point on a width line belongs to the segment that starts
    // there. None when no segment encloses it.
    std::optional<int> FindEnclosingSegment(const engine::Vector3& position) const;
    // The progress distance of a world point: the point, flattened to height 0, projected onto
    // its enclosing segment. A point that no segment encloses (off the road, beyond a sharp
    // corner) is measured on the nearest segment instead, so it still gets the progress of the
    // nearest centre-line place. The result is in [0, Length); none only without a cache.
    std::optional<float> ProgressDistanceOf(const engine::Vector3& position) const;

    // normalize(points[index + 1] - points[index]).
    engine::Vector3 GetWaypointDir(int index) const;
    static engine::Vector3 CatmullRom(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                      const engine::Vector3& p3, float i);

private:
    float ProjectOnSegment(const engine::Vector3& position, int segment) const;
};

} // namespace DevAroridi
