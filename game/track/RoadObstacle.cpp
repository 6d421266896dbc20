/*
 * Places a road obstacle on the route once: its distance along it first, then its offset across
 * it, which is looked up at that distance.
 */
#include "game/track/RoadObstacle.h"

#include "game/frame/LayerManager.h"
#include "game/frame/Utility.h"
#include "game/track/BaseCarAI.h"
#include "game/track/RoadObstacleType.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace DevAroridi {

void RoadObstacle::Init() {
    if (const RoadObstacleType* type = GetComponent<RoadObstacleType>()) {
        obstacleType = static_cast<float>(type->ObstacleType);
        obstacleWidth = type->obstacleWidth;
    }
    obstacleDistance = BaseCarAI::CalculateProgressDistanceImproved(transform().position());
    CaclulateWayOffset();
    Utility::SetGameObjectAndChildrenLayer(&gameObject(), LayerManager::RoadObstacle);
}

void RoadObstacle::CaclulateWayOffset() {
    const TrackWaypointCircuit::RoutePoint rp = TrackWaypointCircuit::Instance().GetRoutePoint(obstacleDistance);
    const engine::Vector3 d = transform().position() - rp.position;
    // The centre is held half its own width inside the edge. On a 10 m road, a 2 m obstacle lying
    // 4.7 m out is clamped to 4 and stored as 0.4.
    const float half = rp.wayWidthLen * 0.5f - obstacleWidth * 0.5f;
    obstalceWayOffset =
        rp.wayWidthLen > 0 ? engine::Mathf::Clamp(engine::Vector3::Dot(d, rp.wayWidthDir), -half, half) / rp.wayWidthLen
                           : 0.0f;
    routePoint = rp;
}

} // namespace DevAroridi
