/*
 * Scans the race route for bends, merges neighbouring finds of one side, adds the road obstacles
 * and hands the warnings out one at a time in order of distance. Init needs the shared route and
 * the level's obstacles to be set up already. The list is consumed as it is read, so a new race
 * needs a new Init.
 */
#include "game/track/TrafficSignalManager.h"

#include "game/track/MyCarAI.h"
#include "game/track/RoadObstacle.h"
#include "game/track/TrackLevel.h"
#include "game/track/TrackWaypointCircuit.h"

#include "engine/math/Mathf.h"

#include <algorithm>

namespace DevAroridi {

using engine::Vector3;

TrafficSignalManager& TrafficSignalManager::Instance() {
    static TrafficSignalManager instance;
    return instance;
}

void TrafficSignalManager::Init(float gameStartDistance, float gameEndDistance) {
    TrackWaypointCircuit& route = TrackWaypointCircuit::Instance();
    const float len = route.Length();
    std::vector<TrafficSignalTemp> temps;
    int search = -1;
    for (float d = gameStartDistance; d < gameEndDistance; d += SearchDelta) {
        Vector3 w;
        int before = 0, unused = 0;
        // The points 150 m behind and ahead are clamped to the route, so near its ends a chord is
        // shorter: at d = 100 the first one spans only 100 m.
        const Vector3 a =
            route.GetRoutePosition(engine::Mathf::Clamp(d - CaculateTurnDistance, 0, len), w, before, search);
        search = before;
        const Vector3 b = route.GetRoutePosition(d, w, unused, search);
        const Vector3 c =
            route.GetRoutePosition(engine::Mathf::Clamp(d + CaculateTurnDistance, 0, len), w, unused, search);
        const Vector3 in = (b - a).normalized();
        const Vector3 out = (c - b).normalized();
        const float k = Vector3::Dot(in, out);
        // A larger angle has a smaller cosine: a 25 degree bend gives about 0.906, below 0.940,
        // and counts, while 15 degrees gives about 0.966 and is skipped.
        if (!(k < cosTurnLittle)) continue;
        // With y up, driving along +z and turning to +x gives a cross product with y = 1, which is
        // a right turn.
        const auto side =
            Vector3::Cross(in, out).y > 0 ? TrafficSignalTypeTemp::TurnRight : TrafficSignalTypeTemp::TurnLeft;
        // The distance is measured from the kept point, which moves when a sharper one replaces
        // it. With a bend kept at 400 m, a find on the same side at 540 m joins it and one at 560
        // m starts a new warning.
        if (!temps.empty() && temps.back().SignalType == side && d - temps.back().Distance < CombineSingalDistance) {
            // One bend: the warning keeps its sharpest point.
            if (k < temps.back().cosValue) {
                temps.back().cosValue = k;
                temps.back().Distance = d;
            }
        } else {
            temps.push_back({d, side, k});
        }
    }
    ProcessTrafficList(temps, gameStartDistance, gameEndDistance);
}

void TrafficSignalManager::ProcessTrafficList(const std::vector<TrafficSignalTemp>& temps, float gameStartDistance,
                                              float gameEndDistance) {
    TrafficSignalList.clear();
    for (const TrafficSignalTemp& t : temps) {
        const bool right = t.SignalType == TrafficSignalTypeTemp::TurnRight;
        TrafficSignalType type;
        if (t.cosValue < cosTurnBig) type = right ? TrafficSignalType::TurnRightBig : TrafficSignalType::TurnLeftBig;
        else type = right ? TrafficSignalType::TurnRightLittle : TrafficSignalType::TurnLeftLittle;
        TrafficSignalList.push_back({t.Distance, type});
    }
    for (const auto& ref : TrackLevel::Instance().roadObstaclesList) {
        const RoadObstacle* o = ref.Get();
        if (!o || !(gameStartDistance < o->obstacleDistance && o->obstacleDistance < gameEndDistance)) continue;
        // The bends are already in ascending order, and inserting before the first greater
        // distance keeps it so. With none greater, the obstacle goes to the end.
        auto at = std::find_if(TrafficSignalList.begin(), TrafficSignalList.end(),
                               [o](const TrafficSignal& s) { return s.Distance > o->obstacleDistance; });
        TrafficSignalList.insert(at, {o->obstacleDistance, TrafficSignalType::Obstacle});
    }
}

std::optional<TrafficSignal> TrafficSignalManager::GetNextSignal() {
    const MyCarAI* me = MyCarAI::Instance;
    if (!me) return std::nullopt;
    return GetNextSignal(me->currentProgressDistance);
}

std::optional<TrafficSignal> TrafficSignalManager::GetNextSignal(float playerProgressDistance) {
    // Testing the front is enough because the list is sorted. A warning at 500 m is released once
    // progress exceeds 300 m, and each call removes at most one.
    if (TrafficSignalList.empty() ||
        !(TrafficSignalList.front().Distance < playerProgressDistance + SignalShowDistance))
        return std::nullopt;
    const TrafficSignal next = TrafficSignalList.front();
    TrafficSignalList.erase(TrafficSignalList.begin());
    return next;
}

} // namespace DevAroridi
