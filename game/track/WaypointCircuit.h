#pragma once
#include "game/track/CircuitCache.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <optional>
#include <vector>

namespace VodIzorodiTool {

// The level's authored route: the waypoint transforms in driving order, placed on the level's
// waypoint root. It caches the route at its creation in the authored order (never reversed);
// the level sections measure their start on it.
class WaypointCircuit : public engine::Component, public DevAroridi::CircuitCache {
public:
    struct WaypointList {
        engine::Ref<WaypointCircuit> circuit;
        std::vector<engine::Ref<engine::Transform>> items;
    };

    WaypointList waypointList;
    engine::Ref<engine::Transform> firstWaypointForResort; // for the editor
    bool smoothRoute = false;
    float editorVisualisationSubsteps = 100;
    bool ShowReverseDistance = false; // for the editor

    const std::vector<engine::Ref<engine::Transform>>& Waypoints() const { return waypointList.items; }
    // From waypoint 0 to the last waypoint, without the closing segment.
    float LengthNoneLoop() const;
    // The progress distance of a point on this authored route; -1 without a route.
    float CalculateStartProgressDistanceImproved(const engine::Vector3& currentPos) const;

    // Re-reads the waypoints (the circuit caches itself when it is created).
    void CachePositionsAndDistances();

    void Awake() override;
};

} // namespace VodIzorodiTool
