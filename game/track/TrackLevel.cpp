/*
 * Checks a loaded track scene against its level row and, only when the whole check passes, sets up
 * the shared race route and attaches the checkpoint and obstacle components. Setup clears the
 * previous level first, so a failed check leaves empty lists and a message in LastError. The check
 * runs on a route of its own; the shared one is then initialised from the same waypoints and
 * direction. The steps after the check use the scene roots without testing them, because the check
 * has established them; the obstacle root alone is optional and is tested again.
 */
#include "game/track/TrackLevel.h"

#include "game/track/LevelInfo.h"
#include "game/track/LevelSectionOptimize.h"
#include "game/track/LevelSectionsInfo.h"
#include "game/track/RoadObstacleType.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/track/WaypointCircuit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <sstream>

namespace DevAroridi {

namespace {

std::string Name(const engine::GameObject* go) { return go ? "'" + go->name() + "'" : "(none)"; }

// Farther from the centre line, in plan view, than half the road's width and a metre.
bool OffTheRoad(TrackWaypointCircuit& route, const engine::Vector3& position) {
    // A route that yields no progress counts as off the road, so a position that passes this
    // function is known to have a progress distance.
    const std::optional<float> progress = route.ProgressDistanceOf(position);
    if (!progress) return true;
    const TrackWaypointCircuit::RoutePoint rp = route.GetRoutePoint(*progress);
    engine::Vector3 d = position - rp.position;
    // Height is dropped so that an object placed above or below the road surface still passes. On
    // a road 12 m wide the limit is 12 * 0.5 + 1 = 7 m from the centre line.
    d.y = 0;
    return d.magnitude() > rp.wayWidthLen * 0.5f + 1.0f;
}

// The checks a scene must pass; the first failure is the message.
std::string FirstContentError(const LevelInfo* level, const LevelData& row) {
    // The order matters: each test relies on the ones before it, from the LevelInfo down to the
    // roots, the circuit and its waypoints.
    if (!level) return "the scene has no LevelInfo";
    const std::string info = "LevelInfo on " + Name(&level->gameObject());
    if (!level->SceneRoot) return info + " has no SceneRoot";
    engine::GameObject* wayRoot = level->WayPointRoot.Get();
    if (!wayRoot) return info + " has no WayPointRoot";
    auto* circuit = wayRoot->GetComponent<VodIzorodiTool::WaypointCircuit>();
    if (!circuit) return "WayPointRoot " + Name(wayRoot) + " has no WaypointCircuit";
    const auto& waypoints = circuit->Waypoints();
    if (waypoints.size() < 2)
        return "WaypointCircuit on " + Name(wayRoot) + " has " + std::to_string(waypoints.size()) +
               " waypoints; a route needs at least 2";
    for (size_t k = 0; k < waypoints.size(); ++k) {
        const engine::Transform* w = waypoints[k].Get();
        if (!w) return "waypoint " + std::to_string(k) + " of " + Name(wayRoot) + " does not exist";
        const engine::Vector3 scale = w->localScale();
        // The comparison is negated so that a NaN scale fails too; isfinite then rejects infinity.
        // The lane count below is tested the same way.
        if (!(scale.x > 0) || !std::isfinite(scale.x))
            return "waypoint " + Name(&w->gameObject()) + " has road width " + std::to_string(scale.x) +
                   " (its scale x must be above 0)";
        if (!(scale.y >= 1) || !std::isfinite(scale.y))
            return "waypoint " + Name(&w->gameObject()) + " has lane count " + std::to_string(scale.y) +
                   " (its scale y must be 1 or more)";
        // The modulo pairs the last waypoint with waypoint 0, so the closing segment is checked as
        // well. With 5 waypoints, k = 4 gives (4 + 1) % 5 = 0. A missing next waypoint is passed
        // over here and reported when the loop reaches it.
        const engine::Transform* next = waypoints[(k + 1) % waypoints.size()].Get();
        if (next && (next->position() - w->position()).magnitude() < 0.01f)
            return "waypoints " + Name(&w->gameObject()) + " and " + Name(&next->gameObject()) +
                   " are at the same place";
    }
    engine::GameObject* cpRoot = level->checkPointRoot.Get();
    if (!cpRoot) return info + " has no checkPointRoot";
    const int count = cpRoot->transform().childCount();
    // Indexes count from 0, so a root with 8 children accepts 0 to 7, and one without children
    // accepts none.
    auto inRange = [count](int i) { return i >= 0 && i < count; };
    if (!inRange(row.GameStartCheckPointIndex) || !inRange(row.GameEndCheckPointIndex)) {
        std::ostringstream s;
        s << "the row's checkpoints (start " << row.GameStartCheckPointIndex << ", end " << row.GameEndCheckPointIndex
          << ") are out of range: " << Name(cpRoot) << " has " << count << " checkpoints";
        return s.str();
    }
    if (row.GameStartCheckPointIndex == row.GameEndCheckPointIndex)
        return "the row's start and end checkpoint are the same (" + std::to_string(row.GameEndCheckPointIndex) + ")";

    // Places on the route, in the row's driving order.
    TrackWaypointCircuit route;
    // A local route keeps the shared instance untouched when a later test fails.
    route.Init(waypoints, row.IsReverse);
    // Every checkpoint is tested, not just the two that the row names; the dereferences below
    // depend on it.
    for (engine::Transform* child : cpRoot->transform().children())
        if (OffTheRoad(route, child->position()))
            return "checkpoint " + Name(&child->gameObject()) + " is not on the road";
    // Both optionals hold a value here, since the two checkpoints are among the children that
    // passed OffTheRoad.
    const float start =
        *route.ProgressDistanceOf(cpRoot->transform().GetChild(row.GameStartCheckPointIndex)->position());
    const float end = *route.ProgressDistanceOf(cpRoot->transform().GetChild(row.GameEndCheckPointIndex)->position());
    // Progress starts again at waypoint 0, so a race may not run across it: a start at 900 m with
    // an end at 100 m is rejected even though the route is a loop. On a reverse row the distances
    // are measured along the reversed list.
    if (!(start < end)) {
        std::ostringstream s;
        s << "the row's start checkpoint " << row.GameStartCheckPointIndex << " (at " << start
          << " m) is not before its end checkpoint " << row.GameEndCheckPointIndex << " (at " << end
          << " m) in the driving order";
        return s.str();
    }
    // A scene without an obstacle root is accepted.
    if (engine::GameObject* obstacles = level->RoadObstacleRoot.Get())
        for (RoadObstacleType* o : obstacles->GetComponentsInChildren<RoadObstacleType>(false))
            if (OffTheRoad(route, o->transform().position()))
                return "road obstacle " + Name(&o->gameObject()) + " is not on the road";
    return {};
}

} // namespace

TrackLevel& TrackLevel::Instance() {
    static TrackLevel instance;
    return instance;
}

std::string TrackLevel::CheckContent(const std::string& sceneName, const LevelInfo* level, const LevelData& row) {
    const std::string error = FirstContentError(level, row);
    // An empty result must stay empty, because Setup takes any text as a failure; the scene name
    // is therefore added to real errors only.
    return error.empty() ? error : "Track scene '" + sceneName + "': " + error;
}

bool TrackLevel::Setup(const std::string& sceneName, const LevelData& row) {
    Clear();
    // The instance may be null here; the check turns that into an error before anything uses it.
    LevelInfo* level = LevelInfo::Instance;
    LastError = CheckContent(sceneName, level, row);
    if (!LastError.empty()) {
        engine::Log::Error(LastError);
        return false;
    }
    IsReverseRoad = row.IsReverse;
    GameStartCheckPointIndex = row.GameStartCheckPointIndex;
    GameEndCheckPointIndex = row.GameEndCheckPointIndex;
    auto* circuit = level->WayPointRoot->GetComponent<VodIzorodiTool::WaypointCircuit>();
    // The route gets the same waypoints and direction as the checked one, so the order of start
    // and end proven there also holds for the race.
    TrackWaypointCircuit::Instance().Init(circuit->Waypoints(), IsReverseRoad);
    InitCheckPoint(*level);
    InitRoadObstables(*level);
    if (LevelSectionsInfo* sections = LevelSectionsInfo::Instance; sections && sections->EnableLevelOptimize)
        LevelSectionOptimize::Instance().Init(*sections);
    return true;
}

// Only the references and the row's values are dropped here; the shared race route keeps its
// points until the next Init.
void TrackLevel::Clear() {
    allCheckPoints.clear();
    roadObstaclesList.clear();
    GameStartCheckPointIndex = GameEndCheckPointIndex = 0;
    IsReverseRoad = false;
    LastError.clear();
}

void TrackLevel::InitCheckPoint(LevelInfo& level) {
    engine::Transform& root = level.checkPointRoot->transform();
    allCheckPoints.clear();
    for (int i = 0; i < root.childCount(); ++i) {
        auto* cp = root.GetChild(i)->gameObject().AddComponent<CheckPoint>();
        // The number is the child index, which is also the position in allCheckPoints and the
        // index that the row uses. All three must stay in step, or the start and end lookups
        // return the wrong checkpoint.
        cp->set_Number(i);
        allCheckPoints.emplace_back(cp);
    }
}

void TrackLevel::InitRoadObstables(LevelInfo& level) {
    roadObstaclesList.clear();
    engine::GameObject* root = level.RoadObstacleRoot.Get();
    if (!root) return;
    for (RoadObstacleType* type : root->GetComponentsInChildren<RoadObstacleType>(false)) {
        // A disabled type gets no RoadObstacle and so stays out of the list.
        if (!type->enabled()) continue;
        auto* obstacle = type->gameObject().AddComponent<RoadObstacle>();
        obstacle->Init();
        roadObstaclesList.emplace_back(obstacle);
    }
}

// The references are resolved at each call, leaving out destroyed obstacles. The result holds
// plain pointers, so fetch it again rather than keep it.
std::vector<RoadObstacle*> TrackLevel::GetRoadObstacleList() const {
    std::vector<RoadObstacle*> out;
    for (const auto& o : roadObstaclesList)
        if (RoadObstacle* obstacle = o.Get()) out.push_back(obstacle);
    return out;
}

CheckPoint* TrackLevel::CheckPointAt(int index) const {
    // After Clear the list is empty and both row indexes are 0, so the start and end lookups end
    // here with null.
    if (index < 0 || index >= static_cast<int>(allCheckPoints.size())) return nullptr;
    return allCheckPoints[index].Get();
}

} // namespace DevAroridi
