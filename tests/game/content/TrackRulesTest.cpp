/*
 * These tests check the track rules in both directions: a generated circular track must pass them
 * all, and one broken in a single known way must be reported. CircleTrack builds a scene as JSON,
 * a test may alter that JSON through its accessors, and TrackScene::FromJson turns the result into
 * the scene that TrackRules judges. The rules answer with lists of texts, so the tests look for a
 * piece of the expected message in them. Because TrackRules keeps only a reference to its scene,
 * each test holds the scene in a local that outlives the rules.
 */
#include "tests/game/content/TrackRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using DevAroridi::LevelData;
using DevAroridi::NpcCarDistribution;
using engine::Json;

namespace {

constexpr float kPi = 3.14159265f;

// A small valid track: a clockwise circle of 160 waypoints 400 m round its centre, 12 m wide with
// 3 lanes, a flat road collider from 8 m inside to 8 m outside the centre line, four checkpoints.
struct CircleTrack {
    // The constructor reads these four values once to build the scene. Changing them afterwards
    // leaves the JSON as it was, yet Point and Checkpoint would already use the new values, so
    // alter the scene through the accessors instead.
    float radius = 400;
    int count = 160;
    float width = 12;
    int lanes = 3;
    Json scene;

    // Angle 0 lies on +z and growing angles turn towards +x, which makes rising waypoint numbers
    // run clockwise seen from above.
    Json Point(float angle, float r, float y = 0) const {
        return Json::array({r * std::sin(angle), y, r * std::cos(angle)});
    }
    // Takes fractions, so 80.5 is halfway between two waypoints. With 160 waypoints one step is
    // 2.25 degrees, returned in radians, whereas Heading gives degrees.
    float Angle(float i) const { return 2 * kPi * i / static_cast<float>(count); }
    float Heading(float i) const { return Angle(i) * 180 / kPi + 90; } // clockwise: tangent of the circle

    CircleTrack() {
        Json waypoints = Json::array(), items = Json::array();
        // Neighbours end up about 15.7 m apart (2 * 400 * sin 1.125 degrees), under the 20 m
        // limit, and 12 m over 3 lanes gives 4 m lanes. At this radius fewer than 126 waypoints
        // would break the spacing rule. The ids start at 100 to stay clear of ids 1 to 4 used by
        // the roots below.
        for (int i = 0; i < count; ++i) {
            waypoints.push_back({{"name", "WayPoint" + std::to_string(i)},
                                 {"id", 100 + i},
                                 {"position", Point(Angle(i), radius)},
                                 {"scale", {width, lanes, 1}}});
            items.push_back({{"ref", 100 + i}});
        }
        Json checkpoints = Json::array();
        for (int k = 0; k < 4; ++k) {
            // Gives 5.5, 55.5, 105.5 and 155.5, each in the middle of a segment. From the first to
            // the last is 150 segments, about 2356 m and enough for a race; a single gap is only
            // about 785 m.
            const float i = 5.5f + 50.0f * k;
            checkpoints.push_back(Checkpoint(i));
        }
        Json verts = Json::array(), tris = Json::array();
        for (int i = 0; i < count; ++i) {
            verts.push_back(Point(Angle(i), radius - 8));
            verts.push_back(Point(Angle(i), radius + 8));
            // Even vertices are on the inner edge and odd ones on the outer, so a and a + 1 form
            // one cross line and b and b + 1 the next. The modulo joins the last quad to vertices
            // 0 and 1; without it the ring would index past the end.
            const int a = 2 * i, b = 2 * ((i + 1) % count);
            tris.insert(tris.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
        // The order of the root's children matters: Child(0) to Child(3) are the waypoints,
        // checkpoints, obstacles and road, and the accessors and fault cases reach them by these
        // numbers.
        scene = {
            {"name", "Circle"},
            {"objects",
             {{{"name", "Circle"},
               {"id", 1},
               {"components",
                {{{"type", "DevAroridi.LevelInfo"},
                  {"fields",
                   {{"SceneRoot", {{"ref", 1}}},
                    {"WayPointRoot", {{"ref", 2}}},
                    {"checkPointRoot", {{"ref", 3}}},
                    {"RoadObstacleRoot", {{"ref", 4}}}}}}}},
               {"children",
                {{{"name", "WayPoints"},
                  {"id", 2},
                  {"components",
                   {{{"type", "VodIzorodiTool.WaypointCircuit"}, {"fields", {{"waypointList", {{"items", items}}}}}}}},
                  {"children", waypoints}},
                 {{"name", "CheckPoints"}, {"id", 3}, {"children", checkpoints}},
                 {{"name", "RoadObstacles"}, {"id", 4}, {"children", Json::array()}},
                 {{"name", "Road"},
                  {"layer", 16},
                  {"components",
                   {{{"type", "MeshCollider"}, {"fields", {{"vertices", verts}, {"triangles", tris}}}}}}}}}}}}};
    }

    // A checkpoint at waypoint position i (a half for a segment's middle), turned with the road.
    Json Checkpoint(float i) const {
        // The place is interpolated along the straight line between the two waypoints, not along
        // the arc, which at the middle of a segment lies about 8 cm further out.
        const float a0 = Angle(std::floor(i)), a1 = Angle(std::floor(i) + 1);
        const float frac = i - std::floor(i);
        Json p0 = Point(a0, radius), p1 = Point(a1, radius);
        Json at = Json::array();
        for (int c = 0; c < 3; ++c) at.push_back(p0[c].get<float>() + (p1[c].get<float>() - p0[c].get<float>()) * frac);
        return {{"name", "CheckPoint"},
                {"position", at},
                {"rotation", {0, Heading(i), 0}},
                {"components",
                 {{{"type", "BoxCollider"},
                   {"fields", {{"isTrigger", true}, {"center", {0, 2.5, 0}}, {"size", {width + 2, 5, 2}}}}}}}};
    }

    Json& Root() { return scene["objects"][0]; }
    Json& Child(int k) { return Root()["children"][static_cast<size_t>(k)]; }
    Json& Waypoint(int i) { return Child(0)["children"][static_cast<size_t>(i)]; }
    Json& Checkpoints() { return Child(1)["children"]; }
    Json& Obstacles() { return Child(2)["children"]; }
};

// The default time suits the race from checkpoint 0 to 3: 2356 m in 120 s is about 20 m/s.
LevelData Row(int start, int end, bool reverse = false, uint16_t time = 120) {
    LevelData row;
    row.SceneIndex = 2;
    row.GameStartCheckPointIndex = start;
    row.GameEndCheckPointIndex = end;
    row.IsReverse = reverse;
    row.Time = time;
    return row;
}

// This traffic has to be acceptable to the Row rule itself, since the fixture test expects no
// problem from it.
std::vector<NpcCarDistribution> Traffic() {
    NpcCarDistribution t;
    t.DeltaSpace = 20;
    t.Probability = 0.5f;
    t.CarTypeProbability = {1};
    return {t};
}

// The match is case-sensitive. An empty text is found in any list that has an entry, so it can't
// stand for "no problem".
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems) out += "\n  " + p;
    return out;
}

} // namespace

// The fixture itself passes every rule: the faults below are the only ones.
TEST(TrackRulesTest, TheCircleFixtureMeetsEveryRule) {
    CircleTrack c;
    const TrackScene scene = TrackScene::FromJson(c.scene, "circle");
    const TrackRules rules(scene);
    std::vector<std::string> all;
    for (const auto& part : {rules.LevelInfo(), rules.Waypoints(), rules.Bends(), rules.PlanOverlap(),
                             rules.Checkpoints(), rules.Obstacles(), rules.Sections(),
                             rules.Row(Row(0, 3), "track 0", Traffic()), rules.RoadIsClear({Row(0, 3)})})
        all.insert(all.end(), part.begin(), part.end());
    EXPECT_TRUE(all.empty()) << Joined(all);
}

// Each fault of a track scene or row is reported by its rule, naming the place.
TEST(TrackRulesTest, EachFaultIsReportedByItsRuleNamingThePlace) {
    using Rule = std::function<std::vector<std::string>(const TrackRules&)>;
    // One fault: change breaks a fresh track, rule is the check that must notice it, and expected
    // is a part of its message.
    struct Case {
        const char* fault;
        std::function<void(CircleTrack&)> change;
        Rule rule;
        // The trailing space in texts such as "waypoint 7 " keeps waypoint 70 from matching.
        std::string expected;
    };
    const Rule waypoints = [](const TrackRules& r) { return r.Waypoints(); };
    const Rule checkpoints = [](const TrackRules& r) { return r.Checkpoints(); };
    const Rule obstacles = [](const TrackRules& r) { return r.Obstacles(); };
    const Rule clear = [](const TrackRules& r) { return r.RoadIsClear({Row(0, 3)}); };
    const Rule info = [](const TrackRules& r) { return r.LevelInfo(); };
    const Rule row = [](const TrackRules& r) { return r.Row(Row(0, 3), "track 0", Traffic()); };
    // offset is a fraction of the road width, positive to the right, while across is in metres. An
    // offset of 0.25 puts the block 3 m right of the centre line, at radius 397. The default
    // place, 80.5, is well inside the race from 5.5 to 155.5.
    auto obstacle = [](CircleTrack& c, float offset, float across, float at = 80.5f) {
        const float a = c.Angle(at);
        const float r = c.radius - offset * c.width; // right of the centre line is inwards on a clockwise circle
        c.Obstacles().push_back(
            {{"name", "Block"},
             {"position", c.Point(a, r)},
             {"rotation", {0, c.Heading(at), 0}},
             {"components",
              {{{"type", "DevAroridi.RoadObstacleType"}, {"fields", {{"obstacleWidth", across}}}},
               {{"type", "BoxCollider"}, {"fields", {{"center", {0, 0.5, 0}}, {"size", {across, 1, 1}}}}}}}});
    };
    // The numbers are chosen to cross one limit clearly. A 7 m block in the middle leaves 2.5 m on
    // each side, less than the 3.4 m needed; a 2 m block at offset 0.45 spans 4.4 to 6.4 m, past
    // the road edge at 6 m.
    const std::vector<Case> cases = {
        {"a waypoint of zero width",
         [](CircleTrack& c) {
             c.Waypoint(7)["scale"] = {0, 3, 1};
         },
         waypoints, "waypoint 7 "},
        {"half a lane",
         [](CircleTrack& c) {
             c.Waypoint(9)["scale"] = {12, 2.5, 1};
         },
         waypoints, "not a whole number"},
        {"a waypoint with a child",
         [](CircleTrack& c) {
             c.Waypoint(3)["children"] = {{{"name", "Sign"}}};
         },
         waypoints, "carries components or children"},
        {"a kink in the road", [](CircleTrack& c) { c.Waypoint(20)["position"] = c.Point(c.Angle(20), c.radius + 3); },
         waypoints, "turns"},
        {"a checkpoint on a waypoint", [](CircleTrack& c) { c.Checkpoints()[1] = c.Checkpoint(55); }, checkpoints,
         "checkpoint 1 "},
        {"a checkpoint narrower than the road",
         [](CircleTrack& c) {
             c.Checkpoints()[2]["components"][0]["fields"]["size"] = {8, 5, 2};
         },
         checkpoints, "m across a road"},
        {"a checkpoint turned along the road",
         [](CircleTrack& c) {
             c.Checkpoints()[3]["rotation"] = {0, c.Heading(155.5f) + 90, 0};
         },
         checkpoints, "does not run across the road"},
        {"an obstacle filling the road", [&](CircleTrack& c) { obstacle(c, 0, 7); }, obstacles,
         "less than a car width"},
        {"an obstacle hanging off the road", [&](CircleTrack& c) { obstacle(c, 0.45f, 2); }, obstacles, "reaches"},
        {"an obstacle before the start", [&](CircleTrack& c) { obstacle(c, 0.25f, 2, 2.5f); }, row, "outside the race"},
        {"a box over the road",
         [](CircleTrack& c) {
             // The box spans heights 0.95 to 1.45 m, below the 2 m start of the ground ray, so the
             // ray hits it before the road. Higher than that start it would go unnoticed.
             c.Root()["children"].push_back(
                 {{"name", "Gantry"},
                  {"layer", 0},
                  {"position", c.Point(c.Angle(100.5f), c.radius, 1.2f)},
                  {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {20, 0.5, 2}}}}}}}});
         },
         clear, "meets Circle/Gantry"},
        {"a road sunk under the waypoints",
         [](CircleTrack& c) {
             // Only the collider sinks; the waypoints stay at height 0, which makes the gap 0.3 m.
             for (auto& v : c.Child(3)["components"][0]["fields"]["vertices"]) v[1] = -0.3;
         },
         clear, "road surface is -0.30 m"},
        {"an object outside the scene root",
         [](CircleTrack& c) {
             c.scene["objects"].push_back({{"name", "Stray"}});
         },
         info, "Stray is outside SceneRoot"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fault);
        // A new track for each case keeps faults from adding up, and the change has to come before
        // FromJson reads the JSON.
        CircleTrack c;
        k.change(c);
        const TrackScene scene = TrackScene::FromJson(c.scene, "circle");
        const auto problems = k.rule(TrackRules(scene));
        EXPECT_TRUE(Mentions(problems, k.expected)) << "expected \"" << k.expected << "\" among:" << Joined(problems);
        // Only the scene's root object is spelled "Circle"; the lower-case label given to FromJson
        // can't satisfy this check.
        EXPECT_TRUE(Mentions(problems, "Circle")) << "the track is not named";
    }
}

// A row is judged in its own driving order: a reverse row swaps start and end.
TEST(TrackRulesTest, RowsAreCheckedInTheirDrivingOrder) {
    CircleTrack c;
    const TrackScene scene = TrackScene::FromJson(c.scene, "circle");
    const TrackRules rules(scene);
    struct Case {
        const char* what;
        LevelData row;
        std::string expected; // empty: no problem
    };
    // Driven in reverse, checkpoint 3 comes before checkpoint 0, so Row(3, 0, true) covers the
    // same 150 segments as Row(0, 3). For the time cases, 10 s would need about 236 m/s and 600 s
    // only about 4 m/s.
    const std::vector<Case> cases = {
        {"forward from first to last", Row(0, 3), ""},
        {"reverse from last to first", Row(3, 0, true), ""},
        {"forward from last to first", Row(3, 0), "is not before"},
        {"reverse from first to last", Row(0, 3, true), "is not before"},
        {"a checkpoint out of range", Row(0, 4), "not all among the 4"},
        {"the same checkpoint twice", Row(1, 1), "starts and ends at checkpoint 1"},
        {"a race of one checkpoint gap", Row(0, 1), "not over 1500 m"},
        {"too little time", Row(0, 3, false, 10), "asks for"},
        {"too much time", Row(0, 3, false, 600), "asks for"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto problems = rules.Row(k.row, "track 7", Traffic());
        // An empty expectation needs its own branch, as Mentions would fail on the empty list that
        // is wanted here.
        if (k.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << Joined(problems);
        } else {
            EXPECT_TRUE(Mentions(problems, k.expected)) << Joined(problems);
            EXPECT_TRUE(Mentions(problems, "track 7 on Circle")) << Joined(problems);
        }
    }
}

// A road that doubles back beside itself is caught in plan view, whatever its heights.
TEST(TrackRulesTest, ALoopRunningBesideItselfIsReported) {
    CircleTrack c;
    // Squash the circle into a narrow oval, its two long sides 12 m apart, one of them raised.
    for (int i = 0; i < c.count; ++i) {
        auto& p = c.Waypoint(i)["position"];
        // The x range shrinks from 400 m to 6 m either side, so the long sides are at most 12 m
        // apart, the width of the road itself.
        p[0] = p[0].get<float>() * 0.015f;
        // The first half of the waypoints has x of zero or more, so the 10 m step separates the
        // two long sides in height and only a plan view finds them overlapping.
        p[1] = i < c.count / 2 ? 10.0f : 0.0f;
    }
    const TrackScene scene = TrackScene::FromJson(c.scene, "circle");
    EXPECT_TRUE(Mentions(TrackRules(scene).PlanOverlap(), "overlaps itself"));
}
