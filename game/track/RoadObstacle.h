#pragma once
#include "game/track/TrackWaypointCircuit.h"

#include "engine/core/Component.h"

namespace DevAroridi {

// A static object on the road that the computer drivers steer around and the turn signs
// announce. Its place on the route is measured once, at level load.
class RoadObstacle : public engine::Component {
public:
    float obstacleDistance = 0; // progress distance of its position
    float obstacleType = 0;
    float obstacleWidth = 0;                     // m across the road
    float obstalceWayOffset = 0;                 // way offset of its centre, held so that its width stays on the road
    TrackWaypointCircuit::RoutePoint routePoint; // the route at obstacleDistance

    float obstacleWidthHalf() const { return obstacleWidth * 0.5f; }
    float GetObstacleDistance() const { return obstacleDistance; }

    // Reads its RoadObstacleType, places itself on the race route and moves its object tree to
    // the road-obstacle layer. The route must be set up for the level first.
    void Init();
    void CaclulateWayOffset();
};

} // namespace DevAroridi
