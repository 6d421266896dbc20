#pragma once
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

// Where to look from in a track scene: the route its waypoints trace, its checkpoints, and the
// level rows that race on it. Read from the loaded objects by name, so it works without the
// track code's component types.
struct TrackLayout {
    std::vector<engine::Vector3> waypoints;   // in driving order
    std::vector<engine::Vector3> checkpoints; // by index

    // The loaded scene's layout; nullopt when it is not a track (no "WayPoints" or "CheckPoints").
    static std::optional<TrackLayout> OfLoadedScene();
    // The box around the route, a margin wide to take in walls and the nearest scenery.
    engine::Bounds RouteBounds(float margin) const;
    // The road's direction at a point of the route: towards the next waypoint, or the previous
    // one when driving the circuit in reverse.
    engine::Vector3 DirectionAt(const engine::Vector3& point, bool reverse) const;
};

// One row of the level table that uses a scene.
struct LevelStart {
    std::string levelName;
    int sceneIndex = -1;
    int startCheckPoint = 0;
    bool reverse = false;
};

// The rows of "Configs/MatchConfig/StandardLevelConfig"; empty, with `error` set, when the table
// can't be read.
std::vector<LevelStart> ReadLevelStarts(std::string& error);

// Places the camera above and to the south of the box, looking down at it steeply enough to see
// the whole circuit, as close as fits the box in view.
void PlaceOverview(engine::Camera& camera, const engine::Bounds& box, float aspect);
// Places the camera where a driver's eyes are on the start line, looking along the road.
void PlaceDriver(engine::Camera& camera, const engine::Vector3& startLine, const engine::Vector3& direction);
