/*
 * Caches the authored waypoints when the component wakes and answers length and progress queries
 * from that cache, which stays as built until CachePositionsAndDistances runs again.
 */
#include "game/track/WaypointCircuit.h"

namespace VodIzorodiTool {

void WaypointCircuit::Awake() {
    waypointList.circuit = this;
    CachePositionsAndDistances();
}

void WaypointCircuit::CachePositionsAndDistances() { CircuitCache::CachePositionsAndDistances(waypointList.items); }

// The last entry includes the closing segment, so the one before it is taken.
float WaypointCircuit::LengthNoneLoop() const { return distances.size() >= 2 ? distances[distances.size() - 2] : 0.0f; }

float WaypointCircuit::CalculateStartProgressDistanceImproved(const engine::Vector3& currentPos) const {
    return ProgressDistanceOf(currentPos).value_or(-1.0f);
}

} // namespace VodIzorodiTool
