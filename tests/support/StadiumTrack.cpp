/*
 * Builds a closed stadium-shaped track as scene JSON, using one function that maps a distance
 * along the lap to a point and a driving direction. Scene first lays out ascending waypoint
 * distances, then places waypoints, checkpoints, obstacles and optional walls by passing distances
 * through At. Segments between neighbouring waypoints are shared by the checkpoints and walls, so
 * both follow any change in spacing. The level object comes last, since it gathers the finished
 * lists and links them by id.
 */
#include "tests/support/StadiumTrack.h"

#include <cmath>

using engine::Vector3;
using nlohmann::json;

namespace {
constexpr float kPi = 3.14159265358979f;
json V(const Vector3& v) { return json::array({v.x, v.y, v.z}); }
} // namespace

// With the default sizes this is 500 + 1382.3, about 1882.3 m.
float StadiumTrack::Length() const { return 2 * straight + 2 * kPi * radius; }

Vector3 StadiumTrack::At(float s, Vector3* direction) const {
    const float arc = kPi * radius;
    // fmod keeps the sign of its input, so a negative distance needs one more lap added: -10
    // becomes about 1872.3. Distances beyond a lap wrap the same way.
    s = std::fmod(s, Length());
    if (s < 0) s += Length();
    Vector3 p, d;
    if (s < straight) {
        p = Vector3(0, 0, s);
        d = Vector3(0, 0, 1);
    } else if (s < straight + arc) {
        // Halfway round, a is pi/2 and the default track gives the point (220, 0, 470) heading
        // along +x. At a = pi it meets the back straight at x = 2R.
        const float a = (s - straight) / radius; // 0..pi, turning right about (R, 0, L)
        p = Vector3(radius - radius * std::cos(a), 0, straight + radius * std::sin(a));
        d = Vector3(std::sin(a), 0, std::cos(a));
    } else if (s < 2 * straight + arc) {
        p = Vector3(2 * radius, 0, straight - (s - straight - arc));
        d = Vector3(0, 0, -1);
    } else {
        const float a = (s - 2 * straight - arc) / radius; // about (R, 0, 0)
        p = Vector3(radius + radius * std::cos(a), 0, -radius * std::sin(a));
        d = Vector3(-std::sin(a), 0, -std::cos(a));
    }
    if (direction) *direction = d;
    return p;
}

json StadiumTrack::Scene(const std::string& name) const {
    // Waypoint ids start well above 1 to 4, which the level and its three root objects use below.
    int nextId = 100;
    // Waypoint progress values: 10 m on the straights, about 5 m in the bends.
    std::vector<float> marks;
    const float arc = kPi * radius;
    // Rounding up keeps steps at 5 m or less: a 691.15 m bend gets 139 steps of about 4.97 m.
    const int arcSteps = static_cast<int>(std::ceil(arc / 5));
    // The small margin leaves out a mark at the very end of the straight, because the bend adds
    // that point as its first. Each piece omits its own end this way, so no waypoint is doubled,
    // and the lap's end is left to the mark at 0.
    for (float s = 0; s < straight - 1e-3f; s += 10) marks.push_back(s);
    for (int i = 0; i < arcSteps; ++i) marks.push_back(straight + arc * i / arcSteps);
    for (float s = 0; s < straight - 1e-3f; s += 10) marks.push_back(straight + arc + s);
    for (int i = 0; i < arcSteps; ++i) marks.push_back(2 * straight + arc + arc * i / arcSteps);

    // Explicit arrays stay [] when nothing is added; a default json value would be null.
    json waypoints = json::array(), items = json::array();
    for (size_t i = 0; i < marks.size(); ++i) {
        const int id = nextId++;
        // The scale carries road data: x is the road width and y the lane count.
        waypoints.push_back({{"name", "WayPoint" + std::to_string(i)},
                             {"id", id},
                             {"position", V(At(marks[i]))},
                             {"scale", {width, lanes, 1}}});
        items.push_back({{"ref", id}});
    }
    // Relies on the marks being in ascending order. The last segment ends at Length(), not at the
    // first mark, so it isn't empty. By default 25 lies in 20..30 and stays 25, while 1855 moves
    // to about 1854.95.
    auto midOfSegment = [&](float s) {
        for (size_t i = 0; i < marks.size(); ++i) {
            const float a = marks[i];
            const float b = i + 1 < marks.size() ? marks[i + 1] : Length();
            if (s >= a && s < b) return (a + b) / 2;
        }
        return s;
    };
    json checkpoints = json::array();
    for (size_t i = 0; i < checkPoints.size(); ++i) {
        Vector3 d;
        const Vector3 p = At(midOfSegment(checkPoints[i]), &d);
        // Yaw in degrees, 0 along +z and 90 along +x, hence x before z in atan2.
        const float yaw = std::atan2(d.x, d.z) * 57.29578f;
        // The trigger reaches 1 m past each road edge, and its centre at half its height rests it
        // on the road.
        checkpoints.push_back(
            {{"name", "CheckPoint" + std::to_string(i)},
             {"position", V(p)},
             {"rotation", {0, yaw, 0}},
             {"components",
              {{{"type", "BoxCollider"},
                {"fields", {{"isTrigger", true}, {"center", {0, 2.5, 0}}, {"size", {width + 2, 5, 2}}}}}}}});
    }
    json obstacleObjects = json::array();
    for (size_t i = 0; i < obstacles.size(); ++i) {
        Vector3 d;
        const Vector3 c = At(obstacles[i].progress, &d);
        const Vector3 right = Vector3::Cross(Vector3::up, d);
        // The offset is a fraction of the road width, positive to the right, with the edges at
        // -0.5 and 0.5: 0.25 on a 12 m road is 3 m.
        const Vector3 p = c + right * (width * obstacles[i].wayOffset);
        const float yaw = std::atan2(d.x, d.z) * 57.29578f;
        obstacleObjects.push_back({{"name", "Obstacle" + std::to_string(i)},
                                   {"position", V(p)},
                                   {"rotation", {0, yaw, 0}},
                                   {"components",
                                    {{{"type", "DevAroridi.RoadObstacleType"},
                                      {"fields", {{"obstacleWidth", obstacles[i].width}, {"ObstacleType", 1}}}},
                                     {{"type", "BoxCollider"},
                                      {"fields", {{"center", {0, 0.5, 0}}, {"size", {obstacles[i].width, 1, 1}}}}}}}});
    }
    // The road: one flat mesh under the whole stadium, on the road layer.
    const float x0 = -radius - 100, x1 = 3 * radius + 100, z0 = -2 * radius, z1 = straight + 2 * radius;
    // The vertex order gives both triangles an upward normal.
    json road = {{"name", "Road"},
                 {"layer", 16},
                 {"components",
                  {{{"type", "MeshCollider"},
                    {"fields",
                     {{"vertices", {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}}},
                      {"triangles", {0, 1, 2, 0, 2, 3}}}}}}}};
    // Barriers: one box per segment on each side, just outside the road edge.
    json wallObjects = json::array();
    if (walls)
        for (size_t i = 0; i < marks.size(); ++i) {
            const float a = marks[i], b = i + 1 < marks.size() ? marks[i + 1] : Length();
            Vector3 d;
            // The middle of the chord, not of the arc, so that the straight box runs through both
            // waypoints' offsets evenly.
            const Vector3 mid = (At(a) + At(b)) * 0.5f;
            At((a + b) / 2, &d);
            const Vector3 along = (At(b) - At(a));
            const Vector3 right = Vector3::Cross(Vector3::up, along.normalized());
            const float yaw = std::atan2(along.x, along.z) * 57.29578f;
            // The centre sits half the road plus half the 1 m box out, 6.5 m by default, which
            // puts the inner face on the road edge. The extra 0.5 m of length closes the gaps that
            // would open between boxes on the outside of a bend.
            for (float side : {-1.0f, 1.0f})
                wallObjects.push_back(
                    {{"name", "Wall"},
                     {"layer", 11},
                     {"position", V(mid + right * (side * (width * 0.5f + 0.5f)) + Vector3(0, 0.75f, 0))},
                     {"rotation", {0, yaw, 0}},
                     {"components",
                      {{{"type", "BoxCollider"}, {"fields", {{"size", {1, 1.5, along.magnitude() + 0.5f}}}}}}}});
        }
    // The refs 1 to 4 must match the ids given to this object and its children. The Walls child
    // exists even without walls, with an empty list.
    json level = {
        {"name", name},
        {"id", 1},
        {"components",
         {{{"type", "DevAroridi.LevelInfo"},
           {"fields",
            {{"SceneRoot", {{"ref", 1}}},
             {"WayPointRoot", {{"ref", 2}}},
             {"checkPointRoot", {{"ref", 3}}},
             {"RoadObstacleRoot", {{"ref", 4}}},
             {"ViewDistance", 1500}}}}}},
        {"children",
         {{{"name", "WayPoints"},
           {"id", 2},
           {"components",
            {{{"type", "VodIzorodiTool.WaypointCircuit"}, {"fields", {{"waypointList", {{"items", items}}}}}}}},
           {"children", waypoints}},
          {{"name", "CheckPoints"}, {"id", 3}, {"children", checkpoints}},
          {{"name", "RoadObstacles"}, {"id", 4}, {"children", obstacleObjects}},
          road,
          {{"name", "Walls"}, {"children", wallObjects}}}}};
    return {{"name", name}, {"objects", json::array({level})}};
}
