/*
 * Answers race route queries by progress distance, using the cache of its base class. Init fixes
 * the driving order and rebuilds the cache, so distances taken before an Init do not carry over to
 * the new route.
 */
#include "game/track/TrackWaypointCircuit.h"

#include <algorithm>

namespace DevAroridi {

using engine::Vector3;

TrackWaypointCircuit::RoutePoint::RoutePoint(const Vector3& position, const Vector3& direction,
                                             const Vector3& widthVector, float laneCount)
    : position(position), direction(direction), LaneCount(laneCount) {
    wayWidthLen = widthVector.magnitude();
    // A zero width vector (a content error the track check reports) leaves no across direction.
    wayWidthDir = wayWidthLen > 0 ? widthVector / wayWidthLen : Vector3::zero;
}

Vector3 TrackWaypointCircuit::RoutePoint::GetRoadLeftStartPos() const {
    return position - wayWidthDir * (wayWidthLen * 0.5f);
}

TrackWaypointCircuit& TrackWaypointCircuit::Instance() {
    static TrackWaypointCircuit instance;
    return instance;
}

void TrackWaypointCircuit::Init(const std::vector<engine::Ref<engine::Transform>>& AllWayPoints, bool IsReverse) {
    // The list is copied, so reversing it leaves the level's authored order as it was.
    waypointList = AllWayPoints;
    if (IsReverse) std::reverse(waypointList.begin(), waypointList.end());
    // A new level replaces the whole cache, also when the new list is too short to cache.
    points.clear();
    distances.clear();
    WayWidths.clear();
    WayLaneCount.clear();
    WidthDirs.clear();
    CachePositionsAndDistances(waypointList);
}

Vector3 TrackWaypointCircuit::GetRoutePosition(float dist, Vector3& wayWidth, int& thisPoint, int lastPoint,
                                               bool /*smoothRoute*/) {
    return CircuitCache::GetRoutePosition(dist, wayWidth, thisPoint, lastPoint);
}

// The direction comes from a second sample 0.1 m farther on, normalised. That sample has its own
// index and width because it may already lie past the next waypoint, while the reported index,
// width and lane count must belong to dist itself.
TrackWaypointCircuit::RoutePoint TrackWaypointCircuit::GetRoutePoint(float dist, int& thisFoundPoint, int lastPoint,
                                                                     bool /*smoothRoute*/) {
    Vector3 width;
    int k = 0;
    const Vector3 p1 = CircuitCache::GetRoutePosition(dist, width, k, lastPoint);
    Vector3 unusedWidth;
    int unusedIndex = 0;
    const Vector3 p2 = CircuitCache::GetRoutePosition(dist + 0.1f, unusedWidth, unusedIndex, lastPoint);
    thisFoundPoint = k;
    // An index past the end of the lane table gives 0 lanes instead of reading outside it.
    const float lanes = k < static_cast<int>(WayLaneCount.size()) ? WayLaneCount[k] : 0.0f;
    return RoutePoint(p1, (p2 - p1).normalized(), width, lanes);
}

} // namespace DevAroridi
