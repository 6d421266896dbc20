/*
 * Checks a track scene, and the level rows raced on it, against geometric and data rules, and
 * returns each breach as a line of text; an empty list means that no breach was found. The
 * constructor resolves waypoints, checkpoints and obstacles once, and builds a forward route when
 * there are at least two waypoints and all resolve. The checks are const and do not depend on one
 * another's order. Without a route Waypoints says so, while the other checks that need one stay
 * silent about geometry. Row and RaceSpan build a route in the row's own direction; the rest
 * measure along the stored forward one.
 */
#include "tests/game/content/TrackRules.h"

#include "game/frame/LayerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

using DevAroridi::LayerManager;
using DevAroridi::LevelData;
using DevAroridi::NpcCarDistribution;
using engine::Json;
using engine::Vector3;

namespace {

constexpr float kRad2Deg = 57.29578f;

// The buffer holds 31 characters and the terminator; snprintf cuts a longer number short instead
// of writing past the end.
std::string Num(float v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

float PlanDistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    // Worked in plan, as (x, z): from (0, 0) to (10, 0), point (5, 3) gives t = 50 / 100 and a
    // distance of 3, while (13, 4) gives t = 1.3, clamped to 1, and a distance of 5 from the end.
    // A segment without plan length counts as its point a, which avoids a division by zero.
    const Vector3 ab = Flat(b - a), ap = Flat(p - a);
    const float len2 = Vector3::Dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(Vector3::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).magnitude();
}

// Loop distance between two progress values.
float AlongLoop(float a, float b, float length) {
    // Both values must lie within 0 to length. On a loop of 1000 m, 990 and 10 differ by 980, so
    // the shorter way round is 20.
    const float d = std::fabs(a - b);
    return std::min(d, length - d);
}

// Heights where a vertical line through (x, z) meets a triangle, by plan barycentrics.
std::optional<float> VerticalHit(float x, float z, const Vector3& a, const Vector3& b, const Vector3& c) {
    // d is twice the signed plan area of the triangle, so either winding works. l1, l2 and l3 are
    // the weights of a, b and c; they add up to 1, and the point is inside when none of them is
    // negative.
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::fabs(d) < 1e-6f) return std::nullopt; // a vertical face: a vertical ray only grazes it
    const float l1 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float l2 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float l3 = 1 - l1 - l2;
    // The slightly negative limit keeps a line that runs down an edge shared by two triangles from
    // missing both through rounding.
    const float eps = -1e-5f;
    if (l1 < eps || l2 < eps || l3 < eps) return std::nullopt;
    return l1 * a.y + l2 * b.y + l3 * c.y;
}

// Where the segment from `top` straight down to `bottom` enters a box (nullopt: it misses).
std::optional<float> BoxHit(const TrackSolid& s, const Vector3& top, const Vector3& bottom) {
    // In box space the solid is the cube from -0.5 to 0.5 on each axis, whatever its rotation or
    // scale. The mapping keeps ratios along the segment, so a fraction found here also holds
    // between top and bottom in the world.
    const Vector3 p = s.worldToBox.MultiplyPoint3x4(top);
    const Vector3 q = s.worldToBox.MultiplyPoint3x4(bottom);
    const Vector3 d = q - p;
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < 1e-9f) {
            // A segment parallel to this pair of faces never crosses them, and dividing by d[k]
            // would be meaningless. It either lies between them all the way, and the axis sets no
            // limit, or it misses the box.
            if (p[k] < -0.5f || p[k] > 0.5f) return std::nullopt;
            continue;
        }
        // a and b are the fractions at which the segment crosses the two faces. They are sorted
        // because the direction may be negative, and t0 and t1 then keep the part that lies
        // between the faces on all axes so far.
        float a = (-0.5f - p[k]) / d[k], b = (0.5f - p[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return std::nullopt;
    }
    // t0 stays 0 when top is already inside the box, so the hit then has top's own height. With
    // top.y 10, bottom.y 6 and t0 0.25 it is 9.
    return top.y + (bottom.y - top.y) * t0;
}

// Accepts null and returns null for a missing key, so look-ups can be chained without a test
// between them. A key that is present with a JSON null gives a non-null pointer, which is why
// callers also test is_null().
const Json* Field(const Json* fields, const char* key) {
    if (!fields) return nullptr;
    auto it = fields->find(key);
    return it == fields->end() ? nullptr : &*it;
}

} // namespace

// Reads the first LevelInfo when there are several; LevelInfo() reports the wrong count. With
// none, the lists stay empty and route_ stays unset.
TrackRules::TrackRules(const TrackScene& scene) : scene_(scene) {
    const auto infos = scene.WithComponent("DevAroridi.LevelInfo");
    if (infos.empty()) return;
    levelInfo_ = infos.front();
    const Json* info = scene.at(levelInfo_).Fields("DevAroridi.LevelInfo");
    if (const Json* root = Field(info, "WayPointRoot")) {
        const int wr = scene.Resolve(*root);
        const Json* circuit = wr >= 0 ? scene.at(wr).Fields("VodIzorodiTool.WaypointCircuit") : nullptr;
        // Entries that do not resolve are kept as negative indices. The list then keeps the
        // circuit's own numbering, and LevelInfo() can say which waypoint is missing.
        if (const Json* list = Field(circuit, "waypointList"))
            if (const Json* items = Field(list, "items"); items && items->is_array())
                for (const Json& item : *items) waypoints_.push_back(scene.Resolve(item));
    }
    if (const Json* root = Field(info, "checkPointRoot")) {
        const int cr = scene.Resolve(*root);
        // The order of the children is the checkpoint numbering that GameStartCheckPointIndex and
        // GameEndCheckPointIndex of a row refer to.
        if (cr >= 0) checkpoints_ = scene.at(cr).children;
    }
    if (const Json* root = Field(info, "RoadObstacleRoot")) {
        for (int i : scene.Subtree(scene.Resolve(*root)))
            if (scene.at(i).activeInHierarchy && scene.at(i).Component("DevAroridi.RoadObstacleType"))
                obstacles_.push_back(i);
    }
    // One unresolved waypoint is enough to do without a route, since the loop below would
    // otherwise index the scene with -1 to read a position.
    if (waypoints_.size() >= 2 && std::find(waypoints_.begin(), waypoints_.end(), -1) == waypoints_.end()) {
        std::vector<Vector3> pos;
        std::vector<float> widths, lanes;
        for (int w : waypoints_) {
            pos.push_back(scene.at(w).Position());
            // A waypoint's scale is not a size here: x carries the road width and y the lane
            // count.
            widths.push_back(scene.at(w).localScale.x);
            lanes.push_back(scene.at(w).localScale.y);
        }
        route_.emplace(pos, widths, lanes, false);
    }
}

std::string TrackRules::Where(int object) const { return object < 0 ? "?" : scene_.at(object).path; }

std::string TrackRules::At(const Vector3& p) const { return "(" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) + ")"; }

// Callers must have seen that route_ is set, because that shows that all the waypoints resolve.
// Progress on the result is measured in the row's driving order, so for a reverse row distance 0
// is the last waypoint of the circuit.
TrackRoute TrackRules::RowRoute(bool reverse) const {
    std::vector<Vector3> pos;
    std::vector<float> widths, lanes;
    for (int w : waypoints_) {
        pos.push_back(scene_.at(w).Position());
        widths.push_back(scene_.at(w).localScale.x);
        lanes.push_back(scene_.at(w).localScale.y);
    }
    return TrackRoute(pos, widths, lanes, reverse);
}

// Collects findings and goes on, so that one run shows as many as possible. It stops early only
// without a LevelInfo, as there are no fields to read then; with several, the first is checked.
std::vector<std::string> TrackRules::LevelInfo() const {
    std::vector<std::string> out;
    const std::string track = scene_.name() + ": ";
    const auto infos = scene_.WithComponent("DevAroridi.LevelInfo");
    if (infos.size() != 1) {
        out.push_back(track + "has " + std::to_string(infos.size()) + " LevelInfo components, not one");
        if (infos.empty()) return out;
    }
    const Json* info = scene_.at(levelInfo_).Fields("DevAroridi.LevelInfo");
    // Returns the object's index, or a negative number after reporting it. A missing key and a
    // reference that does not resolve are treated alike, and callers must test the result before
    // they use it.
    auto required = [&](const char* key) {
        const Json* f = Field(info, key);
        const int i = f ? scene_.Resolve(*f) : -1;
        if (i < 0) out.push_back(track + "LevelInfo." + key + " names no object of the scene");
        return i;
    };
    const int root = required("SceneRoot");
    if (root >= 0) {
        const auto under = scene_.Subtree(root);
        const std::set<int> inside(under.begin(), under.end());
        for (size_t i = 0; i < scene_.objects().size(); ++i)
            if (!inside.count(static_cast<int>(i)))
                out.push_back(track + Where(static_cast<int>(i)) +
                              " is outside SceneRoot: clearing the level would leave it");
    }
    const int wr = required("WayPointRoot");
    if (wr >= 0 && !scene_.at(wr).Component("VodIzorodiTool.WaypointCircuit"))
        out.push_back(track + Where(wr) + " (WayPointRoot) has no VodIzorodiTool.WaypointCircuit");
    for (size_t k = 0; k < waypoints_.size(); ++k)
        if (waypoints_[k] < 0)
            out.push_back(track + "waypoint " + std::to_string(k) + " of the circuit names no object");
    const int cr = required("checkPointRoot");
    if (cr >= 0 && scene_.at(cr).children.size() < 2)
        out.push_back(track + Where(cr) + " (checkPointRoot) has fewer than two checkpoints");
    // These are optional: an absent key or a null is accepted, and a reference that is set but
    // resolves to nothing is reported.
    for (const char* key : {"RoadObstacleRoot", "SkyObject", "Sun"}) {
        const Json* f = Field(info, key);
        if (f && !f->is_null() && scene_.Resolve(*f) < 0)
            out.push_back(track + "LevelInfo." + key + " names no object");
    }
    if (const Json* sky = Field(info, "SkyObject"); sky && !sky->is_null()) {
        const int s = scene_.Resolve(*sky);
        if (s >= 0 && !scene_.at(s).Component("MeshRenderer")) out.push_back(track + "the sky object draws nothing");
        if (s >= 0 && scene_.at(s).Position().magnitude() > 0.01f)
            out.push_back(track + "the sky object is not at its origin: it is moved to the camera");
    }
    if (const Json* lod = Field(info, "ObjectsNeedLod"); lod && lod->is_array()) {
        for (size_t k = 0; k < lod->size(); ++k) {
            const Json& e = (*lod)[k];
            const int go = e.contains("go") ? scene_.Resolve(e["go"]) : -1;
            // A missing SizeToHide reads as 0 and so fails the test below, which excludes both 0
            // and 1.
            const float size = e.value("SizeToHide", 0.0f);
            if (go < 0) out.push_back(track + "ObjectsNeedLod[" + std::to_string(k) + "] names no object");
            if (!(size > 0 && size < 1))
                out.push_back(track + "ObjectsNeedLod[" + std::to_string(k) + "].SizeToHide " + Num(size, 3) +
                              " is not a fraction of the screen");
        }
    }
    // Leaving ViewDistance out is accepted; once present, even as null, it must be a number above
    // 0.
    const Json* view = Field(info, "ViewDistance");
    if (view && !(view->is_number() && view->get<float>() > 0)) out.push_back(track + "ViewDistance must be positive");
    if (scene_.WithComponent("DevAroridi.LevelSectionsInfo").size() > 1)
        out.push_back(track + "has more than one LevelSectionsInfo");
    return out;
}

// Looks at each waypoint together with the one before and the one after it. This is the check that
// reports a missing route, which is why the other route checks can return an empty list in that
// case.
std::vector<std::string> TrackRules::Waypoints() const {
    std::vector<std::string> out;
    if (!route_) return {scene_.name() + ": no usable waypoint list"};
    const TrackRoute& r = *route_;
    const int n = r.count();
    if (n < 50)
        out.push_back(scene_.name() + ": only " + std::to_string(n) + " waypoints; a track needs about 50 or more");
    for (int i = 0; i < n; ++i) {
        const TrackObject& w = scene_.at(waypoints_[static_cast<size_t>(i)]);
        const std::string where = scene_.name() + ": waypoint " + std::to_string(i) + " " + At(w.Position()) + ": ";
        if (!w.components.empty() || !w.children.empty())
            out.push_back(where + "carries components or children; its scale is data");
        const float width = r.Width(i), lanes = r.Lanes(i);
        // Written as a negation so that a width that is not a number is reported too; a plain test
        // for width <= 0 would let it pass.
        if (!(width > 0)) out.push_back(where + "width " + Num(width, 2) + " is not positive");
        // The lane width is worked out only once the count is known to be whole and at least 1, so
        // the division cannot meet a zero. A width of 10.5 with 3 lanes gives 3.5 m.
        if (!(lanes >= 1) || std::fabs(lanes - std::round(lanes)) > 1e-4f)
            out.push_back(where + "lane count " + Num(lanes, 2) + " is not a whole number of at least 1");
        else if (width / lanes < kMinLaneWidth || width / lanes > kMaxLaneWidth)
            out.push_back(where + "lanes of " + Num(width / lanes, 2) + " m; keep them " + Num(kMinLaneWidth) + " to " +
                          Num(kMaxLaneWidth) + " m");
        if (width < 2 * (kCarWidth + 1)) out.push_back(where + "the road is narrower than two cars with a metre each");
        // For the last waypoint, index i + 1 is the repeated waypoint 0, so the closing segment
        // has to keep the same limits as the others.
        const float seg = Vector3::Distance(r.Point(i), r.Point(i + 1));
        if (seg < kMinSpacing || seg > kMaxSpacing)
            out.push_back(where + "the segment to the next waypoint is " + Num(seg, 2) + " m long (keep " +
                          Num(kMinSpacing) + " to " + Num(kMaxSpacing) + " m)");
        const Vector3 in = Flat(r.Point(i) - r.Point((i + n - 1) % n)).normalized();
        const Vector3 outDir = Flat(r.Point(i + 1) - r.Point(i)).normalized();
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // NaN > kMaxTurn is false, so without the clamp the comparison would mean nothing.
        // Headings (1, 0) and (0, 1) in plan give 0 and so 90 degrees.
        const float turn = std::acos(std::clamp(Vector3::Dot(in, outDir), -1.0f, 1.0f)) * kRad2Deg;
        if (turn > kMaxTurn)
            out.push_back(where + "the road turns " + Num(turn) + " degrees here (at most " + Num(kMaxTurn) + ")");
    }
    return out;
}

// Tests each waypoint twice, in plan. The circle through it and its neighbours shows how tight the
// bend is, and the crossing of its width line with the next one shows whether the road's
// cross-sections fold over each other.
std::vector<std::string> TrackRules::Bends() const {
    std::vector<std::string> out;
    if (!route_) return out;
    const TrackRoute& r = *route_;
    const int n = r.count();
    for (int i = 0; i < n; ++i) {
        const Vector3 a = Flat(r.Point((i + n - 1) % n)), b = Flat(r.Point(i)), c = Flat(r.Point(i + 1));
        // Twice the area of the triangle of three successive waypoints. Near 0 they lie on a
        // straight line, where the circle has no finite radius, so the radius test is skipped.
        const float area2 = std::fabs(Vector3::Cross(b - a, c - a).y);
        const std::string where = scene_.name() + ": waypoint " + std::to_string(i) + " " + At(r.Point(i)) + ": ";
        if (area2 > 1e-4f) {
            // The circle's radius is the product of the sides over four times the area. For (0,
            // 0), (10, 0) and (10, 10) area2 is 100 and the sides are 10, 10 and 14.14, which
            // gives 1414 / 200 = 7.07 m.
            const float radius = (b - a).magnitude() * (c - b).magnitude() * (c - a).magnitude() / (2 * area2);
            if (radius < r.Width(i) / 2 + kBendMargin)
                out.push_back(where + "bend radius " + Num(radius) + " m is not above half the road width " +
                              Num(r.Width(i) / 2) + " m and a margin of " + Num(kBendMargin) + " m");
        }
        // The width lines through both ends of the segment must not meet on the road.
        const Vector3 p = b, q = c, u = Flat(r.WidthDir(i)), v = Flat(r.WidthDir(i + 1));
        // Solves p + s * u = q + r * v for s. The width directions have unit length, so s is in
        // metres from this waypoint, with its sign telling the side. If p is (0, 0), u (0, 1), q
        // (10, 0) and v (-0.6, 0.8), den is 0.6 and s is 8 / 0.6 = 13.3 m. Parallel lines give a
        // den near 0 and never meet.
        const float den = u.x * v.z - u.z * v.x;
        if (std::fabs(den) > 1e-6f) {
            const Vector3 d = q - p;
            const float s = (d.x * v.z - d.z * v.x) / den;
            if (std::fabs(s) < r.Width(i) / 2 + kBendMargin)
                out.push_back(where + "the width lines of this waypoint and the next meet " + Num(std::fabs(s)) +
                              " m from the centre line, on the road");
        }
    }
    return out;
}

// Compares the start and the middle of each segment with the segments of the loop that are far
// away along the route. Height is ignored, so one stretch crossing above another counts as an
// overlap as well.
std::vector<std::string> TrackRules::PlanOverlap() const {
    std::vector<std::string> out;
    if (!route_) return out;
    const TrackRoute& r = *route_;
    const int n = r.count();
    const float length = r.Length();
    std::set<std::pair<int, int>> reported;
    for (int i = 0; i < n; ++i) {
        for (float t : {0.0f, 0.5f}) {
            const float d = r.Distance(i) + t * (r.Distance(i + 1) - r.Distance(i));
            const TrackRoute::Place at = r.At(d);
            const float w = at.widthVector.magnitude();
            for (int j = 0; j < n; ++j) {
                const float wj = std::max(r.Width(j), r.Width(j + 1));
                const float along =
                    std::min(AlongLoop(d, r.Distance(j), length), AlongLoop(d, r.Distance(j + 1), length));
                // Stretches that follow each other are close in plan by nature and must be left
                // out. With two widths of 12 m, anything nearer than 3 * 24 / 2 + 20 = 56 m along
                // the loop is passed over.
                if (along < 3 * (w + wj) / 2 + 20) continue;
                const float plan = PlanDistanceToSegment(at.position, r.Point(j), r.Point(j + 1));
                const float need = (w + wj) / 2 + 2 * kBendMargin + 1;
                // Findings are thinned to one for each pair of blocks of ten segments: 37 against
                // 212 is stored as (3, 21). The pair is ordered, so the same overlap can appear
                // once more from its other side as (21, 3). The insert comes after the distance
                // test, so only real findings use up a pair.
                if (plan < need && reported.insert({i / 10, j / 10}).second)
                    out.push_back(scene_.name() + ": the road at " + Num(d, 0) + " m " + At(at.position) + " is " +
                                  Num(plan) + " m from the road at " + Num(r.Distance(j), 0) + " m in plan (needs " +
                                  Num(need) + " m): the loop overlaps itself");
            }
        }
    }
    return out;
}

// A checkpoint has to stand in the middle of a segment, and the later steps depend on it: its own
// segment gives the road direction, the width and the height it is measured against. A checkpoint
// without a trigger box or away from a middle is therefore dropped after that finding.
std::vector<std::string> TrackRules::Checkpoints() const {
    std::vector<std::string> out;
    if (!route_) return out;
    const TrackRoute& r = *route_;
    const int n = r.count();
    for (size_t k = 0; k < checkpoints_.size(); ++k) {
        const TrackObject& cp = scene_.at(checkpoints_[k]);
        const Vector3 p = cp.Position();
        const std::string where =
            scene_.name() + ": checkpoint " + std::to_string(k) + " (" + cp.path + ") at " + At(p) + ": ";
        if (!cp.activeInHierarchy) out.push_back(where + "is inactive");
        // Each layer in this list is one on which the checkpoint would not be noticed by the cars'
        // triggers.
        for (int bad : {LayerManager::CarLayer, LayerManager::WheelLayer, LayerManager::CarSphereBoundLayer,
                        LayerManager::RoadLayer, LayerManager::RoadObstacle})
            if (cp.layer == bad)
                out.push_back(where + "is on layer " + std::to_string(bad) + ", which cars' triggers ignore");
        if (cp.Component("DevAroridi.CheckPoint")) out.push_back(where + "carries a CheckPoint; the load attaches it");
        const Json* box = cp.Fields("BoxCollider");
        if (!box || !box->value("isTrigger", false)) {
            out.push_back(where + "has no trigger box");
            continue;
        }
        // The middle of the nearest segment.
        int seg = -1;
        // The distance is taken in 3D, so a checkpoint at the wrong height fails the 0.05 m limit
        // as well. The route has at least two waypoints here, so seg ends up valid for any
        // position within the starting limit.
        float best = 1e9f;
        for (int i = 0; i < n; ++i) {
            const float d = Vector3::Distance(p, (r.Point(i) + r.Point(i + 1)) * 0.5f);
            if (d < best) {
                best = d;
                seg = i;
            }
        }
        if (best > 0.05f) {
            out.push_back(where + "is " + Num(best, 2) + " m from the middle of the nearest segment");
            continue;
        }
        // Progress picks among all enclosing segments by the nearer end, so another part of the
        // loop can win over the checkpoint's own segment. That would give it a false distance
        // although it stands in the right place.
        const auto found = r.Progress(p);
        if (!found) out.push_back(where + "the progress look-up cannot place it");
        else if (found->segment != seg)
            out.push_back(where + "the progress look-up puts it on segment " + std::to_string(found->segment) +
                          ", not its own " + std::to_string(seg));
        const Vector3 dir = Flat(r.Point(seg + 1) - r.Point(seg)).normalized();
        const Vector3 xAxis = cp.world.MultiplyVector(Vector3::right);
        const Vector3 yAxis = cp.world.MultiplyVector(Vector3::up);
        // The absolute value accepts an axis pointing to either side of the road. 0.02 allows a
        // little over one degree away from square.
        if (std::fabs(Vector3::Dot(xAxis.normalized(), dir)) > 0.02f)
            out.push_back(where + "its local x axis does not run across the road");
        // A size or centre that is absent or does not have three entries falls back to a unit box
        // around the object's origin.
        Vector3 size = Vector3::one, centre = Vector3::zero;
        if (const Json* s = Field(box, "size"); s && s->is_array() && s->size() == 3)
            size = {(*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>()};
        if (const Json* c = Field(box, "center"); c && c->is_array() && c->size() == 3)
            centre = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>()};
        // The axis length brings in the object's world scale. The trigger needs a metre more than
        // the mean road width: a 12 m road needs 13 m.
        const float across = size.x * xAxis.magnitude();
        const float width = (r.Width(seg) + r.Width(seg + 1)) / 2;
        if (across < width + 1)
            out.push_back(where + "the trigger is " + Num(across) + " m across a road " + Num(width) + " m wide");
        // Heights are measured from the checkpoint's own origin. They count as heights above the
        // road because the origin was found to be within 0.05 m of the centre line. A centre.y of
        // 2 and a size.y of 4 at scale 1 span 0 to 4 m.
        const float bottom = (centre.y - size.y / 2) * yAxis.magnitude(),
                    top = (centre.y + size.y / 2) * yAxis.magnitude();
        if (bottom > 0.1f || top < kSpawnHeight + 0.5f)
            out.push_back(where + "the trigger spans " + Num(bottom) + " to " + Num(top) +
                          " m above the road, not a car's height");
        // No other part of the road may pass through it.
        const engine::Matrix4x4 toBox =
            (cp.world * engine::Matrix4x4::TRS(centre, engine::Quaternion::identity, size)).inverse();
        const float own = r.Distance(seg) + 0.5f * (r.Distance(seg + 1) - r.Distance(seg));
        for (float d = 0; d < r.Length(); d += 2.0f) {
            // The road near the checkpoint passes through the trigger as intended, so 15 m along
            // the loop on both sides of its own place are left out.
            if (AlongLoop(d, own, r.Length()) < 15) continue;
            // The inverse matrix turns the trigger into a cube from -0.5 to 0.5, whatever its size
            // and rotation. The tested point is 1 m above the road, and the walk takes 2 m steps.
            const Vector3 q = toBox.MultiplyPoint3x4(r.At(d).position + Vector3(0, 1, 0));
            if (std::fabs(q.x) <= 0.5f && std::fabs(q.y) <= 0.5f && std::fabs(q.z) <= 0.5f) {
                out.push_back(where + "the road at " + Num(d, 0) + " m runs through it");
                break;
            }
        }
    }
    return out;
}

// Places each obstacle on the route, then measures its colliders across the road in metres from
// the centre line. What it blocks, what it leaves free and the declared width are judged from
// those two limits, so an obstacle without a collider is dropped once that is reported.
std::vector<std::string> TrackRules::Obstacles() const {
    std::vector<std::string> out;
    if (!route_) return out;
    const TrackRoute& r = *route_;
    for (int o : obstacles_) {
        const TrackObject& ob = scene_.at(o);
        const Vector3 p = ob.Position();
        const std::string where = scene_.name() + ": obstacle " + ob.path + " at " + At(p) + ": ";
        const Json* type = ob.Fields("DevAroridi.RoadObstacleType");
        const float declared = type ? type->value("obstacleWidth", 2.0f) : 2.0f;
        const auto found = r.Progress(p);
        if (!found) {
            out.push_back(where + "the progress look-up cannot place it");
            continue;
        }
        const int seg = found->segment;
        // Next to a width line a small shift moves the obstacle to the neighbouring segment, and
        // exactly on the line Progress finds no segment. Half a metre at both ends keeps the
        // result stable.
        const float fromStart = found->progress - r.Distance(seg), toEnd = r.Distance(seg + 1) - found->progress;
        if (fromStart < 0.5f || toEnd < 0.5f) out.push_back(where + "sits on a waypoint's width line");
        const TrackRoute::Place at = r.At(found->progress);
        const float width = at.widthVector.magnitude();
        const Vector3 across = at.widthVector / width;
        if (!(declared > 0) || declared >= width)
            out.push_back(where + "obstacleWidth " + Num(declared) + " must be positive and below the road width " +
                          Num(width));
        // Its colliders' extent across the road.
        float lo = 1e9f, hi = -1e9f;
        int colliders = 0;
        for (const TrackSolid& s : scene_.Solids()) {
            const auto sub = scene_.Subtree(o);
            if (std::find(sub.begin(), sub.end(), s.object) == sub.end()) continue;
            ++colliders;
            // Mesh vertices are used as they stand, while a box gives its eight corners, taken
            // from the unit cube to the world. The extreme points of either shape are among these,
            // so no surface point has to be sampled.
            std::vector<Vector3> corners = s.triangles;
            if (s.box)
                for (float x : {-0.5f, 0.5f})
                    for (float y : {-0.5f, 0.5f})
                        for (float z : {-0.5f, 0.5f}) corners.push_back(s.boxToWorld.MultiplyPoint3x4({x, y, z}));
            for (const Vector3& c : corners) {
                const float lateral = Vector3::Dot(Flat(c - at.position), across);
                lo = std::min(lo, lateral);
                hi = std::max(hi, lateral);
            }
        }
        if (colliders == 0) {
            out.push_back(where + "has no solid collider of its own");
            continue;
        }
        if (lo < -width / 2 - 0.01f || hi > width / 2 + 0.01f)
            out.push_back(where + "reaches " + Num(lo) + " to " + Num(hi) + " m across a road of half width " +
                          Num(width / 2));
        // The wider of the gaps on the two sides, as a car needs only one of them. On a 12 m road
        // an obstacle from -6 to -1 leaves 0 m on one side and 6 + 1 = 7 m on the other, so 7
        // counts.
        const float freeSide = std::max(lo + width / 2, width / 2 - hi);
        if (freeSide < kCarWidth + 1)
            out.push_back(where + "leaves " + Num(freeSide) + " m free, less than a car width and a metre (" +
                          Num(kCarWidth + 1) + " m)");
        if (declared < hi - lo - 0.01f)
            out.push_back(where + "obstacleWidth " + Num(declared) + " is narrower than its colliders (" +
                          Num(hi - lo) + " m)");
    }
    return out;
}

// Does nothing for a track without section data, without a route, or with EnableLevelOptimize set
// to false. Otherwise it checks the list of sections first and then the gates, whose indices are
// judged against the number of sections found.
std::vector<std::string> TrackRules::Sections() const {
    std::vector<std::string> out;
    const auto infos = scene_.WithComponent("DevAroridi.LevelSectionsInfo");
    if (infos.empty() || !route_) return out;
    const TrackRoute& r = *route_;
    const std::string track = scene_.name() + ": ";
    const Json* info = scene_.at(infos.front()).Fields("DevAroridi.LevelSectionsInfo");
    if (!info->value("EnableLevelOptimize", true)) return out;
    const Json sections = info->value("Sections", Json::array());
    // The closing segment does not count towards the length. A route of 5.2 section lengths needs
    // 6 sections, the last one being short.
    const int expected = static_cast<int>(std::ceil(r.LengthNoneLoop() / kSectionLength));
    const int count = static_cast<int>(sections.size());
    if (count != expected)
        out.push_back(track + std::to_string(count) + " sections for " + Num(r.LengthNoneLoop(), 0) +
                      " m of route; 400 m each makes " + std::to_string(expected));
    const int show = info->value("numberSectionShow", 3);
    if (show < 1 || show > count)
        out.push_back(track + "numberSectionShow " + std::to_string(show) + " is not within the sections");
    for (int k = 0; k < count; ++k) {
        const Json& s = sections[static_cast<size_t>(k)];
        if (s.value("SectionIndex", -1) != k)
            out.push_back(track + "section " + std::to_string(k) + " has another SectionIndex");
        for (const Json& o : s.value("Objects", Json::array()))
            if (scene_.Resolve(o) < 0)
                out.push_back(track + "section " + std::to_string(k) + " names an object not in the scene");
    }
    const Json* gatesRoot = Field(info, "SectionEntriesRoot");
    const int root = gatesRoot ? scene_.Resolve(*gatesRoot) : -1;
    if (root < 0) {
        out.push_back(track + "SectionEntriesRoot names no object");
        return out;
    }
    std::map<int, int> byForward;
    for (int g : scene_.Subtree(root)) {
        const TrackObject& gate = scene_.at(g);
        const Json* entry = gate.Fields("DevAroridi.SectionEntry");
        if (!entry || !gate.activeInHierarchy) continue;
        const std::string where = track + "gate " + gate.path + " at " + At(gate.Position()) + ": ";
        const int forward = entry->value("ForwardSectionIndex", -1), back = entry->value("BackSectionIndex", -1);
        // The section before the first is the last: with 6 sections, forward 0 asks for back (0 +
        // 5) % 6 = 5. With no sections, forward >= count already holds for an index of 0 or more,
        // so the remainder by zero is never worked out.
        if (forward < 0 || forward >= count || back != (forward + count - 1) % count) {
            out.push_back(where + "leads from section " + std::to_string(back) + " to " + std::to_string(forward) +
                          ", not from one section to the next");
            continue;
        }
        // The first gate found for a section keeps its entry. A second one is reported and still
        // goes through the remaining checks.
        if (!byForward.emplace(forward, g).second)
            out.push_back(where + "is a second gate into section " + std::to_string(forward));
        const Json* box = gate.Fields("BoxCollider");
        if (!box || !box->value("isTrigger", false)) out.push_back(where + "has no trigger box");
        // Section borders are multiples of the section length from waypoint 0. For section 0,
        // At(0) names the closing segment with t = 1, so the position is waypoint 0 and the
        // direction below is that of the closing segment.
        const TrackRoute::Place at = r.At(forward * kSectionLength);
        if (Vector3::Distance(Flat(gate.Position()), Flat(at.position)) > 1.0f)
            out.push_back(where + "is not at the border of section " + std::to_string(forward) + " (" +
                          Num(forward * kSectionLength, 0) + " m from waypoint 0)");
        const Vector3 dir = Flat(r.Point(at.segment + 1) - r.Point(at.segment)).normalized();
        // The sign matters here, unlike at a checkpoint: a gate turned round gives about -1 and is
        // reported. 0.98 allows about 11 degrees.
        if (Vector3::Dot(gate.world.MultiplyVector(Vector3::right).normalized(), dir) < 0.98f)
            out.push_back(where + "its local x axis does not point along the authored driving direction");
    }
    // A section whose gate was rejected for its indices is also listed here, since that gate never
    // entered the map.
    for (int k = 0; k < count; ++k)
        if (!byForward.count(k)) out.push_back(track + "no gate leads into section " + std::to_string(k));
    return out;
}

// Start and end are distances in the row's own driving order, so those of a reverse row cannot be
// compared with the stored route before they are converted. No value comes back for an index out
// of range or a checkpoint that Progress cannot place; whether start lies before end is left to
// Row().
std::optional<std::pair<float, float>> TrackRules::RaceSpan(const LevelData& row) const {
    const int k = static_cast<int>(checkpoints_.size());
    if (!route_ || row.GameStartCheckPointIndex < 0 || row.GameStartCheckPointIndex >= k ||
        row.GameEndCheckPointIndex < 0 || row.GameEndCheckPointIndex >= k)
        return std::nullopt;
    const TrackRoute r = RowRoute(row.IsReverse);
    const auto start =
        r.Progress(scene_.at(checkpoints_[static_cast<size_t>(row.GameStartCheckPointIndex)]).Position());
    const auto end = r.Progress(scene_.at(checkpoints_[static_cast<size_t>(row.GameEndCheckPointIndex)]).Position());
    if (!start || !end) return std::nullopt;
    return std::make_pair(start->progress, end->progress);
}

// Checks one level row on this track. Bad checkpoint indices and checkpoints off the route end the
// check, because each later rule needs both distances; other findings add up. The traffic list is
// indexed by the row's npcCarDistribution.
std::vector<std::string> TrackRules::Row(const LevelData& row, const std::string& label,
                                         const std::vector<NpcCarDistribution>& traffic) const {
    std::vector<std::string> out;
    const std::string where = label + " on " + scene_.name() + (row.IsReverse ? " (reverse)" : "") + ": ";
    const int k = static_cast<int>(checkpoints_.size());
    const int s = row.GameStartCheckPointIndex, e = row.GameEndCheckPointIndex;
    if (s < 0 || s >= k || e < 0 || e >= k) {
        out.push_back(where + "checkpoints " + std::to_string(s) + " -> " + std::to_string(e) +
                      " are not all among the " + std::to_string(k) + " of the scene");
        return out;
    }
    if (s == e) out.push_back(where + "starts and ends at checkpoint " + std::to_string(s));
    if (!route_) return out;
    const TrackRoute r = RowRoute(row.IsReverse);
    const auto start = r.Progress(scene_.at(checkpoints_[static_cast<size_t>(s)]).Position());
    const auto end = r.Progress(scene_.at(checkpoints_[static_cast<size_t>(e)]).Position());
    if (!start || !end) {
        out.push_back(where + "a checkpoint of the row cannot be placed on the route");
        return out;
    }
    if (!(start->progress < end->progress))
        out.push_back(where + "start checkpoint " + std::to_string(s) + " at " + Num(start->progress, 0) +
                      " m is not before end checkpoint " + std::to_string(e) + " at " + Num(end->progress, 0) +
                      " m in the row's driving order");
    // Progress beyond the last waypoint lies on the closing segment, which LengthNoneLoop() leaves
    // out.
    if (end->progress > r.LengthNoneLoop())
        out.push_back(where + "the race passes the seam (the closing segment back to waypoint 0)");
    const float race = end->progress - start->progress;
    if (race <= kMinRace)
        out.push_back(where + "the race is " + Num(race, 0) + " m, not over " + Num(kMinRace, 0) + " m");
    // The row's Time includes the countdown, so only the remainder is driving time. A remainder of
    // 0 or less is caught before it is used as a divisor.
    const float driving = static_cast<float>(row.Time) - kCountdown;
    if (driving <= 0) {
        out.push_back(where + "Time " + std::to_string(row.Time) + " s leaves no time after the countdown");
    } else {
        // In metres per second: 3000 m in 120 s is 25, shown as 90 km/h after the factor 3.6. The
        // limits of 10 and 40 are the 36 and 144 km/h of the message.
        const float speed = race / driving;
        if (speed < 10 || speed > 40)
            out.push_back(where + "Time " + std::to_string(row.Time) + " s asks for " + Num(speed * 3.6f, 0) +
                          " km/h on average over " + Num(race, 0) + " m (keep 36 to 144 km/h)");
    }
    // Obstacles inside the race get their warning sign; one outside it would come unannounced.
    for (int o : obstacles_) {
        // An obstacle that cannot be placed is passed over here, since Obstacles() reports it. One
        // level with the start or the end counts as outside.
        const auto at = r.Progress(scene_.at(o).Position());
        if (at && !(at->progress > start->progress && at->progress < end->progress))
            out.push_back(where + "obstacle " + Where(o) + " at " + Num(at->progress, 0) +
                          " m lies outside the race, unannounced");
    }
    // Read at the waypoint that ends the start's segment, in driving order. The index can reach
    // the waypoint count, where the repeated entry holds the lanes of waypoint 0.
    const float lanes = r.Lanes(start->segment + 1);
    if (lanes != 2 && lanes != 3)
        out.push_back(where + "the start checkpoint has " + Num(lanes, 0) + " lanes; the cars start on 2 or 3");
    if (row.npcCarDistribution < 0 || static_cast<size_t>(row.npcCarDistribution) >= traffic.size()) {
        out.push_back(where + "traffic pattern " + std::to_string(row.npcCarDistribution) + " does not exist");
    } else {
        const NpcCarDistribution& t = traffic[static_cast<size_t>(row.npcCarDistribution)];
        // 900 m are taken off the race before it is divided into slots: 2400 m with a DeltaSpace
        // of 100 gives 15. A shorter race gives a negative number, shown as 0, and a DeltaSpace of
        // 0 or less counts as no slots.
        const float slots = t.DeltaSpace > 0 ? (race - 900) / t.DeltaSpace : 0;
        if (slots < 3)
            out.push_back(where + "the race leaves room for " + Num(std::max(slots, 0.0f), 0) +
                          " traffic slots of pattern " + std::to_string(row.npcCarDistribution));
    }
    return out;
}

// Sends rays down onto the road at five places across it, at the start and the middle of each
// segment, and expects the first solid met to be road at the centre line's height. The rows matter
// only for the stretches where cars are placed, in which obstacles count as well.
std::vector<std::string> TrackRules::RoadIsClear(const std::vector<LevelData>& rows) const {
    std::vector<std::string> out;
    if (!route_) return out;
    const TrackRoute& r = *route_;
    const float lnl = r.LengthNoneLoop();
    // Where the race cars are placed: from just behind each row's start to 40 m after it.
    std::vector<std::pair<float, float>> spawn;
    for (const LevelData& row : rows) {
        const auto span = RaceSpan(row);
        if (!span) continue;
        // The stored route runs the other way, so a reverse distance s lies at lnl - s on it, and
        // the ends of the stretch change places. With lnl 3000 and a start at 200, the stretch is
        // 2760 to 2805.
        if (row.IsReverse) spawn.push_back({lnl - span->first - 40, lnl - span->first + 5});
        else spawn.push_back({span->first - 5, span->first + 40});
    }
    // Colliders may sit on children of an obstacle, so the whole subtree is collected for the
    // look-up by object below.
    std::set<int> obstacleParts;
    for (int o : obstacles_)
        for (int i : scene_.Subtree(o)) obstacleParts.insert(i);

    // Triangles bucketed by plan cell, boxes checked one by one.
    struct Tri {
        int solid;
        Vector3 a, b, c;
    };
    constexpr float kCell = 25.0f;
    std::map<std::pair<int, int>, std::vector<Tri>> cells;
    const auto solids = scene_.Solids();
    // floor is needed for negative coordinates: -10 / 25 is -0.4 and belongs to cell -1, where a
    // plain cast would put it into cell 0 together with +10.
    auto cellOf = [](float v) { return static_cast<int>(std::floor(v / kCell)); };
    for (size_t s = 0; s < solids.size(); ++s) {
        const auto& t = solids[s].triangles;
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const float x0 = std::min({t[i].x, t[i + 1].x, t[i + 2].x}),
                        x1 = std::max({t[i].x, t[i + 1].x, t[i + 2].x});
            const float z0 = std::min({t[i].z, t[i + 1].z, t[i + 2].z}),
                        z1 = std::max({t[i].z, t[i + 1].z, t[i + 2].z});
            // A triangle is entered in each cell that its plan bounds touch. A ray then has to
            // look only into the one cell it stands in.
            for (int cx = cellOf(x0); cx <= cellOf(x1); ++cx)
                for (int cz = cellOf(z0); cz <= cellOf(z1); ++cz)
                    cells[{cx, cz}].push_back({static_cast<int>(s), t[i], t[i + 1], t[i + 2]});
        }
    }
    int reported = 0;
    // The limit is tested between waypoints, not between rays. Each ray adds at most one finding
    // and a waypoint has ten, so the list can end with up to 29.
    for (int i = 0; i < r.count() && reported < 20; ++i) {
        for (float t : {0.0f, 0.5f}) {
            const float d = r.Distance(i) + t * (r.Distance(i + 1) - r.Distance(i));
            const TrackRoute::Place at = r.At(d);
            bool inSpawn = false;
            for (const auto& [a, b] : spawn) inSpawn = inSpawn || (d >= a && d <= b);
            // Fractions of the full road width from the centre line: on a 12 m road the outer rays
            // stand 5.4 m out, 0.6 m inside the edges.
            for (float f : {-0.45f, -0.25f, 0.0f, 0.25f, 0.45f}) {
                const Vector3 q = at.position + at.widthVector * f;
                const Vector3 top = q + Vector3(0, kSpawnHeight, 0), bottom = q - Vector3(0, 0.5f, 0);
                float firstY = -1e9f;
                int firstSolid = -1;
                // Keeps the highest hit between bottom and top, which is what a ray coming down
                // meets first. The height test is needed because VerticalHit works on an endless
                // line and would also give a bridge far above. Obstacle parts are passed over
                // outside the spawn stretches, as standing on the road is their purpose.
                auto consider = [&](int s, float y) {
                    if (y > top.y || y < bottom.y) return;
                    if (obstacleParts.count(solids[static_cast<size_t>(s)].object) && !inSpawn) return;
                    if (y > firstY) {
                        firstY = y;
                        firstSolid = s;
                    }
                };
                for (size_t s = 0; s < solids.size(); ++s)
                    if (solids[s].box)
                        if (auto y = BoxHit(solids[s], top, bottom)) consider(static_cast<int>(s), *y);
                if (auto it = cells.find({cellOf(q.x), cellOf(q.z)}); it != cells.end())
                    for (const Tri& tri : it->second)
                        if (auto y = VerticalHit(q.x, q.z, tri.a, tri.b, tri.c)) consider(tri.solid, *y);
                const std::string where =
                    scene_.name() + ": at " + Num(d, 0) + " m, " + Num(f, 2) + " across " + At(q) + ": ";
                if (firstSolid < 0) {
                    out.push_back(where + "no road under the ground ray");
                    ++reported;
                    continue;
                }
                const TrackObject& hit = scene_.at(solids[static_cast<size_t>(firstSolid)].object);
                // The layer decides before the height does: a solid on another layer is reported
                // even where it lies level with the road.
                if (hit.layer != LayerManager::RoadLayer) {
                    out.push_back(where + "the ground ray from " + Num(kSpawnHeight) + " m up meets " + hit.path +
                                  " (layer " + std::to_string(hit.layer) + ") " + Num(firstY - q.y, 2) +
                                  " m above the road");
                    ++reported;
                } else if (std::fabs(firstY - q.y) > 0.05f) {
                    out.push_back(where + "the road surface is " + Num(firstY - q.y, 2) +
                                  " m from the centre line's height");
                    ++reported;
                }
            }
        }
    }
    return out;
}
