/*
 * Checks raycasts, a sphere cast, overlap queries and collider bounds against shapes whose
 * surfaces can be worked out by hand. Many tests drop a ray from y = 10 down the y axis, so the
 * highest collider that passes the filters answers. Only one test steps the world. The others
 * query straight after writing a transform or a field, so the query itself has to pick up the
 * pending change. Two tests run tables of edits on the same objects, where each row builds on the
 * rows before it and their order matters.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Queries_ : public PhysicsTest {
protected:
    // A static 2 m box centred at `at`.
    static Collider* Slab(const std::string& name, float y, int layer, bool trigger = false) {
        // With no Rigidbody added, the box is static. It is 0.2 m thick, so its top face is at y +
        // 0.1, the height that the expected hits below are built on: a slab at 2 is hit at 2.1.
        GameObject* go = GameObject::Create(name);
        go->set_layer(layer);
        go->transform().set_position(Vector3(0, y, 0));
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(Vector3(2, 0.2f, 2));
        box->set_isTrigger(trigger);
        return box;
    }
    // Names the first collider under a ray dropped from y = 10 with no length limit, or gives "-"
    // on a miss. The hit is read only after a successful cast, since its collider means nothing
    // otherwise.
    static std::string FirstHit(int mask, QueryTriggerInteraction triggers) {
        RaycastHit hit;
        if (!Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit, Physics::Infinity, mask, triggers)) return "-";
        return hit.collider->gameObject().name();
    }
};

// From the top down the ray meets the trigger at y = 6, the car at 4 and the road at 0, so each
// name tells how many of the upper slabs the filters removed.
TEST_F(Queries_, RaycastHonoursTheLayerMaskAndTheTriggerChoice) {
    Slab("Trigger", 6, 13, true);
    Slab("Car", 4, 8);
    Slab("Road", 0, 16);
    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    // UseGlobal matches Collide in these rows because triggers are still hit by the global
    // setting. The mask 1 << 13 with Ignore selects only the trigger's layer and then drops the
    // trigger, which leaves nothing. In -8449, bits 8 and 13 (256 + 8192 = 8448) are clear and the
    // rest are set.
    const Case cases[] = {
        {Physics::AllLayers, QueryTriggerInteraction::Collide, "Trigger"},
        {Physics::AllLayers, QueryTriggerInteraction::UseGlobal, "Trigger"},
        {Physics::AllLayers, QueryTriggerInteraction::Ignore, "Car"},
        {-8449, QueryTriggerInteraction::UseGlobal, "Road"}, // all but 8 and 13
        {1 << 16, QueryTriggerInteraction::Collide, "Road"},
        {1 << 13, QueryTriggerInteraction::Ignore, "-"},
        {0, QueryTriggerInteraction::Collide, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(FirstHit(c.mask, c.triggers), c.expected);
    }
    // With the global switch off, only UseGlobal changes its answer, to the car. An explicit
    // Collide still overrides the switch and finds the trigger.
    Physics::set_queriesHitTriggers(false);
    EXPECT_EQ(FirstHit(Physics::AllLayers, QueryTriggerInteraction::UseGlobal), "Car");
    EXPECT_EQ(FirstHit(Physics::AllLayers, QueryTriggerInteraction::Collide), "Trigger");
}

TEST_F(Queries_, HitPointNormalDistanceAndLength) {
    Slab("Road", 0, 16);
    RaycastHit hit;
    // The direction has length 2, yet the distance must come out in metres: 5 - 0.1 = 4.9.
    // Counting in multiples of the direction would give 2.45.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, 5, 0.5f), Vector3(0, -2, 0), hit));
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    EXPECT_EQ(hit.point, Vector3(0.5f, 0.1f, 0.5f));
    EXPECT_EQ(hit.normal, Vector3::up);
    // The slab has no body, so rigidbody() is null and transform() falls back to the collider's
    // own transform.
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
    // The surface is 4.9 m away, so a limit of 4.8 falls short and 5.0 reaches it. A zero
    // direction gives no ray at all and counts as a miss.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.5f, 5, 0.5f), Vector3::down, 4.8f));
    EXPECT_TRUE(Physics::Raycast(Vector3(0.5f, 5, 0.5f), Vector3::down, 5.0f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0.5f, 5, 0.5f), Vector3::zero));
    // A ray that starts inside the box does not see it.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::down, 10));
}

// No step runs anywhere in this test. If queries relied on the simulation step to pick up new,
// moved, scaled or disabled colliders, the casts after each write would still answer from the old
// state.
TEST_F(Queries_, SeesCollidersAddedMovedOrDisabledEarlierInTheSameCall) {
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down));
    Collider* slab = Slab("New", 2, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 2.1f, 1e-3f);
    slab->transform().set_position(Vector3(0, 5, 0));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 5.1f, 1e-3f);
    EXPECT_NEAR(slab->bounds().center.y, 5, 1e-4f);
    // Scaling 0.2 m by 10 gives a height of 2 m, so around the centre at y = 5 the top rises to 6.
    slab->transform().set_localScale(Vector3(1, 10, 1)); // 2 m tall now
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 6, 1e-3f);
    EXPECT_NEAR(slab->bounds().size().y, 2, 1e-4f);
    // An inactive object leaves the queries at once, and its collider then reports bounds of zero
    // size.
    slab->gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down));
    EXPECT_EQ(slab->bounds().size(), Vector3::zero);
}

// Slab hands back a plain Collider, but set_size belongs to BoxCollider. The cast below holds
// because Slab adds a BoxCollider in every case.
TEST_F(Queries_, SeesFieldAndLayerChangesMadeWithNothingMovedBetweenQueries) {
    // No transform moves between these queries: each must still see the field just written.
    auto* low = static_cast<BoxCollider*>(Slab("Low", 1, 0));
    // No step runs here either, so gravity never moves the crate. Its centre stays at y = -5 and
    // its 1 m box tops out at -4.5, shown as -45.
    Rigidbody* crate = Crate(Vector3(0, -5, 0), 1, "Crate");
    auto* shell = crate->GetComponent<BoxCollider>();
    // Skips layer 5 and triggers, so moving the low box to that layer or making it a trigger
    // uncovers the crate below. The height is multiplied by ten and cut to an integer: 1.1 reads
    // as 11.
    auto top = [] {
        RaycastHit hit;
        if (!Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit, Physics::Infinity, ~(1 << 5),
                              QueryTriggerInteraction::Ignore))
            return std::string("-");
        return hit.collider->gameObject().name() + " at " + std::to_string(static_cast<int>(hit.point.y * 10));
    };
    struct Edit {
        const char* what;
        std::function<void()> apply;
        const char* sees; // name at tenths of a metre
    };
    // The edits add up, so rows cannot be reordered alone. Growing the low box to 2 m around y = 1
    // puts its top at 2.0. Raising the crate's box centre by 8 puts it at y = 3 with its top at
    // 3.5, and shrinking it to 0.2 m lowers that to 3.1. Going kinematic must change nothing.
    const Edit edits[] = {
        {"as built", [] {}, "Low at 11"},
        {"box grown", [&] { low->set_size(Vector3(2, 2, 2)); }, "Low at 20"},
        {"made a trigger", [&] { low->set_isTrigger(true); }, "Crate at -45"},
        {"solid again", [&] { low->set_isTrigger(false); }, "Low at 20"},
        {"moved to a masked layer", [&] { low->gameObject().set_layer(5); }, "Crate at -45"},
        {"back on its layer", [&] { low->gameObject().set_layer(0); }, "Low at 20"},
        {"body's box raised above it", [&] { shell->set_center(Vector3(0, 8, 0)); }, "Crate at 35"},
        {"body's box shrunk", [&] { shell->set_size(Vector3(1, 0.2f, 1)); }, "Crate at 31"},
        {"body made kinematic", [&] { crate->set_isKinematic(true); }, "Crate at 31"},
        {"body's box lowered again", [&] { shell->set_center(Vector3::zero); }, "Low at 20"},
    };
    for (const Edit& e : edits) {
        e.apply();
        EXPECT_EQ(top(), e.sees) << e.what;
    }
}

// Low is created before High, so a list in creation order would fail the check for nearest first.
TEST_F(Queries_, RaycastAllGivesEachColliderOnceNearestFirst) {
    Slab("Low", 0, 0);
    Slab("High", 4, 0);
    Slab("Trigger", 2, 0, true);
    auto hits =
        Physics::RaycastAll(Vector3(0, 10, 0), Vector3::down, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "High");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Low");
    // Without the Ignore argument the trigger is counted as well, which makes three.
    EXPECT_EQ(Physics::RaycastAll(Vector3(0, 10, 0), Vector3::down).size(), 3u);
}

TEST_F(Queries_, RaysHitBodiesAndMeshesAndReportTheTriangle) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().set_position(Vector3(0, 1, 0));
    // Two triangles making a 4 × 4 square in the x-z plane.
    floor->AddComponent<MeshCollider>()->SetMesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    // The two triangles share the diagonal x = z. This point has x > z and lies in triangle 0,
    // while the next one, at (-1, 1.5), lies in triangle 1.
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, -1.5f), Vector3::down, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
    EXPECT_EQ(hit.normal, Vector3::up);
    EXPECT_EQ(hit.triangleIndex, 0);
    ASSERT_TRUE(Physics::Raycast(Vector3(-1, 5, 1.5f), Vector3::down, hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    // From below, the same face is hit (either side counts) with the normal towards the ray.
    ASSERT_TRUE(Physics::Raycast(Vector3(-1, -5, 1.5f), Vector3::up, hit));
    EXPECT_EQ(hit.normal, Vector3::down);

    // The arm is a child without a body of its own, so its capsule belongs to the crate's body.
    // The hit must name the capsule as collider but the crate as body and transform.
    Rigidbody* crate = Crate(Vector3(5, 3, 0));
    auto* capsule = GameObject::Create("Arm");
    capsule->transform().SetParent(&crate->transform(), false);
    capsule->transform().set_localPosition(Vector3(0, 0, 2));
    capsule->AddComponent<CapsuleCollider>()->set_direction(2); // 2 m along z, radius 0.5
    // The capsule spans z from 1 to 3, and at z = 2.4 the ray meets its straight part, 0.5 above
    // the axis at y = 3. The crate's own box ends at z = 0.5 and the floor at x = 2, so neither is
    // in the way.
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 2.4f), Vector3::down, hit));
    EXPECT_EQ(hit.collider, capsule->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody(), crate);
    EXPECT_EQ(hit.transform(), &crate->transform());
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
}

TEST_F(Queries_, RaysIntoATurnedMeshFollowItsPose) {
    // The square of the test above, turned and moved, then turned and moved again: a ray along
    // the mesh's down from 5 m above a point of it hits that point, with the mesh's up as the
    // normal and the triangle the point lies in (0 where x > z in the mesh's frame, else 1).
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshCollider>()->SetMesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 2, 1, 0, 3, 2});
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    const Pose poses[] = {
        {Vector3(3, 2, -1), Quaternion::Euler(30, 0, 0)},
        {Vector3(-40, 7, 25), Quaternion::Euler(-15, 70, 20)},
    };
    struct Point {
        float x, z;
        int triangle;
    };
    // Each point keeps clear of the diagonal x = z, where both triangles touch and either index
    // could be reported.
    const Point points[] = {{1, -1.5f, 0}, {-1, 1.5f, 1}, {1.5f, 0.5f, 0}, {-1.8f, -1.2f, 1}};
    for (size_t i = 0; i < std::size(poses); ++i) {
        const Pose& pose = poses[i];
        // The same collider is moved for the second pose, so a mesh pose kept from the first would
        // put the hits in the wrong place.
        floor->transform().set_position(pose.position);
        floor->transform().set_rotation(pose.rotation);
        const Vector3 up = pose.rotation * Vector3::up;
        for (const Point& p : points) {
            SCOPED_TRACE(testing::Message() << "pose " << i << ", point (" << p.x << ", " << p.z << ")");
            // Takes the point from the mesh's frame to the world, rotation first and then
            // position. The ray starts 5 m along the turned up direction, so the distance is 5 in
            // either pose.
            const Vector3 target = pose.position + pose.rotation * Vector3(p.x, 0, p.z);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(target + up * 5, -up, hit));
            EXPECT_NEAR(hit.distance, 5, 1e-4f);
            EXPECT_NEAR(Vector3::Distance(hit.point, target), 0, 1e-4f);
            EXPECT_NEAR(Vector3::Distance(hit.normal, up), 0, 1e-5f);
            EXPECT_EQ(hit.triangleIndex, p.triangle);
        }
    }
}

TEST_F(Queries_, OverlapSphereAndSphereCast) {
    Slab("Car", 0, 8);
    Slab("Bound", 0.2f, 13, true);
    Slab("Road", -3, 16);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    const int mask = 0x82100; // 8, 13, 19
    // The sphere reaches down to y = 0, into both the car (top at 0.1) and the trigger slab (0.1
    // to 0.3). The names are compared in order, car first.
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0, 0.5f, 0), 0.5f, mask)),
              (std::vector<std::string>{"Car", "Bound"}));
    EXPECT_EQ(names(Physics::OverlapSphere(Vector3(0, 0.5f, 0), 0.5f, mask, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Car"}));
    EXPECT_TRUE(Physics::CheckSphere(Vector3(1.5f, 0, 0), 0.55f, mask)); // just reaches the edge at x = 1
    // With radius 0.45 the sphere stops at x = 1.05, just outside the edge, whereas 0.55 reaches
    // 0.95.
    EXPECT_FALSE(Physics::CheckSphere(Vector3(1.5f, 0, 0), 0.45f, mask));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, -1.5f, 0), 1, mask)); // the road is not in the mask

    RaycastHit hit;
    // The distance is how far the sphere's centre travels before touching, 5 - 0.1 - 0.5 = 4.4,
    // while the point lies on the car's surface. The mask leaves out the trigger slab, whose top
    // at 0.3 is nearer.
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 5, 0), 0.5f, Vector3::down, hit, 10, 1 << 8));
    EXPECT_NEAR(hit.distance, 5 - 0.1f - 0.5f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.1f, 0.02f);
    EXPECT_EQ(hit.collider->gameObject().name(), "Car");
}

// Static colliders keep the pose they were built at until their transform or an ancestor
// changes; others moving (a falling body, an unrelated object) must not hide such a change.
TEST_F(Queries_, StaticCollidersFollowTheirOwnAndTheirParentsMovesWhileOthersMove) {
    GameObject* stand = GameObject::Create("Stand");
    Collider* slab = Slab("Slab", 2, 0); // top at 2.1
    // The slab keeps its world position when parented, and since the stand is at the origin its
    // local position is also y = 2.
    slab->transform().SetParent(&stand->transform(), true);
    Collider* other = Slab("Other", 0, 0);
    other->transform().set_position(Vector3(50, 0, 0));
    Rigidbody* crate = Crate(Vector3(-50, 20, 0));
    // Returns -100 on a miss, far from every expected height, so a lost collider cannot pass for a
    // hit. The other slab and the crate are 50 m off to the sides and never meet the ray.
    auto top = [] {
        RaycastHit hit;
        return Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit) ? hit.point.y : -100.0f;
    };
    struct Case {
        const char* what;
        std::function<void()> move;
        float top;
    };
    // Each row starts from the pose the last one left. With the slab at local y = 3 and the stand
    // at 1, the top is 4.1. Turned over, the slab hangs at 1 - 3 = -2, top -1.9. Upright and
    // scaled by 2, its centre is at 1 + 6 = 7 and its half height 0.2, giving 7.2.
    const Case cases[] = {
        {"only another object moved", [&] { other->transform().set_position(Vector3(50, 3, 0)); }, 2.1f},
        {"the collider itself", [&] { slab->transform().set_localPosition(Vector3(0, 3, 0)); }, 3.1f},
        {"its parent moved", [&] { stand->transform().set_position(Vector3(0, 1, 0)); }, 4.1f},
        {"its parent turned over", [&] { stand->transform().set_rotation(Quaternion::Euler(180, 0, 0)); }, -1.9f},
        {"its parent turned back and scaled", [&] {
             stand->transform().set_rotation(Quaternion::identity);
             stand->transform().set_localScale(Vector3(1, 2, 1));
         }, 7.2f},
        {"only the body fell", [] {}, 7.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        EXPECT_NEAR(top(), c.top, 1e-3f); // the query's own sync
        Steps(1);
        EXPECT_NEAR(top(), c.top, 1e-3f); // after a step moved the body
    }
    // Proves that the crate really was falling, without which the rows would not cover a body
    // moving at the same time.
    EXPECT_LT(crate->transform().position().y, 20);
}

TEST_F(Queries_, BoundsOfEachShapeFollowTheTransform) {
    GameObject* go = GameObject::Create("Shapes");
    go->transform().set_position(Vector3(1, 2, 3));
    go->transform().set_rotation(Quaternion::Euler(0, 90, 0));
    auto* box = go->AddComponent<BoxCollider>();
    box->set_size(Vector3(2, 1, 4));
    box->set_center(Vector3(0, 0, 1)); // forward, which is world +x after the turn
    // The local offset of 1 along z becomes +1 along world x, so the centre goes from x = 1 to 2.
    // The same turn swaps the x and z sizes.
    EXPECT_EQ(box->bounds().center, Vector3(2, 2, 3));
    EXPECT_EQ(box->bounds().size(), Vector3(4, 1, 2));
    auto* sphere = go->AddComponent<SphereCollider>();
    // A sphere stays round under uneven scale and takes the largest factor: a diameter of 1 times
    // 3 on every axis.
    go->transform().set_localScale(Vector3(1, 3, 1));
    EXPECT_EQ(sphere->bounds().size(), Vector3(3, 3, 3));
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->set_direction(0); // local x: world -z after the turn
    // The scale goes back to one first, so the capsule shows its plain size of 2 m along its axis
    // and 1 m across.
    go->transform().set_localScale(Vector3::one);
    EXPECT_EQ(capsule->bounds().size(), Vector3(1, 1, 2));
}

} // namespace
