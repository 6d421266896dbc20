/*
 * Reads the route of a loaded track scene and points a camera at it. OfLoadedScene copies child
 * positions out of the scene, and RouteBounds and DirectionAt work on those copies, relying on the
 * minimum number of points it has checked. ReadLevelStarts takes the checkpoint and driving
 * direction of each level from a table, independently of the scene. The two placing functions
 * change nothing but the camera they are given.
 */
#include "apps/streetrace-snapshot/TrackViews.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cmath>

using engine::Bounds;
using engine::Camera;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The order of the children becomes the order of the points. A missing object gives the same empty
// list as one without children.
std::vector<Vector3> ChildPositions(const std::string& name) {
    std::vector<Vector3> out;
    engine::GameObject* root = engine::GameObject::Find(name);
    if (!root) return out;
    const engine::Transform& t = root->transform();
    for (int i = 0; i < t.childCount(); ++i) out.push_back(t.GetChild(i)->position());
    return out;
}

} // namespace

std::optional<TrackLayout> TrackLayout::OfLoadedScene() {
    TrackLayout out;
    out.waypoints = ChildPositions("WayPoints");
    out.checkpoints = ChildPositions("CheckPoints");
    // A direction needs two waypoints and a start line needs one checkpoint.
    if (out.waypoints.size() < 2 || out.checkpoints.empty()) return std::nullopt;
    return out;
}

Bounds TrackLayout::RouteBounds(float margin) const {
    // Starts as a point on the route; a box started at the origin would stretch to include it.
    // Needs at least one waypoint.
    Bounds box(waypoints.front(), Vector3::zero);
    for (const Vector3& p : waypoints) box.Encapsulate(p);
    // Doubled to cover both sides: a margin of 60 adds 120 in x and in z, and nothing in height.
    box.Expand(Vector3(margin, 0, margin) * 2.0f);
    return box;
}

Vector3 TrackLayout::DirectionAt(const Vector3& point, bool reverse) const {
    // Equally near waypoints resolve to the lowest index.
    size_t nearest = 0;
    for (size_t i = 1; i < waypoints.size(); ++i)
        if ((waypoints[i] - point).sqrMagnitude() < (waypoints[nearest] - point).sqrMagnitude()) nearest = i;
    const size_t n = waypoints.size();
    // The route is a ring. Adding n first keeps the unsigned subtraction from wrapping: with 5
    // waypoints, reverse from 0 gives (0 + 5 - 1) % 5 = 4.
    const size_t next = reverse ? (nearest + n - 1) % n : (nearest + 1) % n;
    const Vector3 d = waypoints[next] - waypoints[nearest];
    // Two waypoints on the same spot have no direction to normalize.
    return d.sqrMagnitude() > 0 ? d.normalized() : Vector3::forward;
}

// Leaves `error` alone on success, so callers pass it in empty.
std::vector<LevelStart> ReadLevelStarts(std::string& error) {
    std::vector<LevelStart> out;
    const std::string table = "Configs/MatchConfig/StandardLevelConfig";
    auto file = engine::Resources::FindFile(table, ".json");
    auto doc = file ? engine::Resources::ReadJson(*file) : std::nullopt;
    if (!doc || !doc->is_array()) {
        error = file ? file->string() + " is not a list of levels" : "no level table " + table;
        return out;
    }
    for (const auto& row : *doc) {
        if (!row.is_object()) continue;
        LevelStart s;
        s.levelName = row.value("LevelName", std::string());
        // A row without a scene gets -1, which matches no build index.
        s.sceneIndex = row.value("SceneIndex", -1);
        s.startCheckPoint = row.value("GameStartCheckPointIndex", 0);
        s.reverse = row.value("IsReverse", false);
        out.push_back(s);
    }
    return out;
}

void PlaceOverview(Camera& camera, const Bounds& box, float aspect) {
    camera.set_fieldOfView(30);
    // From the south, 55 degrees down: steep enough that the buildings hide little road. A
    // circuit longer north to south than east to west is seen from the west, so its length
    // lies along the picture's width.
    const float yaw = (box.extents.z > box.extents.x) == (aspect > 1) ? 90.0f : 0.0f;
    // In a picture taller than wide the choice flips: a north-south circuit gets yaw 0, so its
    // length runs up the picture.
    const Quaternion rotation = Quaternion::Euler(55, yaw, 0);
    const Vector3 forward = rotation * Vector3::forward, right = rotation * Vector3::right, up = rotation * Vector3::up;
    const float tanY = std::tan(0.5f * camera.fieldOfView() * engine::Mathf::Deg2Rad);
    const float tanX = tanY * aspect;
    // Back off until every corner of the box is inside the view.
    float distance = 0;
    // Each bit of i picks min or max on one axis: 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                             i & 4 ? box.max().z : box.min().z);
        const Vector3 v = corner - box.center;
        const float depth = Vector3::Dot(v, forward);
        // A corner s to the side and depth d beyond the centre is in view when s <= (distance + d)
        // * tanX. With s 100, tanX 0.5 and d 20 the camera needs 180.
        distance = std::max(distance, std::abs(Vector3::Dot(v, right)) / tanX - depth);
        distance = std::max(distance, std::abs(Vector3::Dot(v, up)) / tanY - depth);
    }
    distance *= 1.04f;
    const float radius = box.extents.magnitude();
    camera.transform().set_position(box.center - forward * distance);
    camera.transform().set_rotation(rotation);
    // For distance 500 and radius 300 the planes lie at 100 and 1100, around the whole box.
    camera.set_nearClipPlane(std::max(0.5f, (distance - radius) * 0.5f));
    camera.set_farClipPlane(distance + radius * 2);
}

void PlaceDriver(Camera& camera, const Vector3& startLine, const Vector3& direction) {
    camera.set_fieldOfView(60);
    // A few metres behind the line, a little above a seated driver's eyes so the low walls
    // beside the road hide less of what is beyond, looking a little down.
    Vector3 flat(direction.x, 0, direction.z);
    // Levelled for the position only, so a slope doesn't alter the 4 back and 1.6 up; the rotation
    // still follows the slope.
    flat = flat.sqrMagnitude() > 0 ? flat.normalized() : Vector3::forward;
    camera.transform().set_position(startLine - flat * 4.0f + Vector3::up * 1.6f);
    camera.transform().set_rotation(Quaternion::LookRotation(direction) * Quaternion::Euler(3, 0, 0));
    camera.set_nearClipPlane(0.1f);
    camera.set_farClipPlane(2500);
}
