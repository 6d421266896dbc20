// What a query sees of the objects moved or edited just before it, among many that stand
// still, and that it leaves alone what did not change.
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Tests that a physics query reflects edits made to transforms and colliders since the last query
// or step, with no step needed in between. The helpers build thin slabs and floating crates in
// columns spaced along x, and a ray cast straight down a column reads its highest solid top:
// centre plus 0.1 for a slab, plus 0.5 for a crate. Most tests run a table of edits in order on
// one shared scene, so a row starts from what earlier rows left behind. An unrelated slab is often
// moved as well, so the edit under test is not the sole pending change.
class Sync_ : public PhysicsTest {
protected:
    // A static 2 m x 0.2 m slab centred at (x, y).
    static BoxCollider* Slab(const std::string& name, float x, float y) {
        GameObject* go = GameObject::Create(name);
        go->transform().set_position(Vector3(x, y, 0));
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(Vector3(2, 0.2f, 2));
        return box;
    }
    // A 1 m crate that floats where it is put.
    static Rigidbody* Floater(const std::string& name, float x, float y) {
        Rigidbody* rb = Crate(Vector3(x, y, 0), 1, name);
        rb->set_useGravity(false);
        return rb;
    }
    // The top a ray down at x finds (-100: none).
    static float TopAt(float x, int mask = Physics::AllLayers) {
        // The ray starts at y = 20, so whatever is measured must stay below that height. Triggers
        // are ignored, which lets a test make a collider vanish by turning it into one. The miss
        // value of -100 lies far below the tops used here, so a miss cannot pass for a hit.
        RaycastHit hit;
        if (!Physics::Raycast(Vector3(x, 20, 0), Vector3::down, hit, Physics::Infinity, mask,
                              QueryTriggerInteraction::Ignore))
            return -100;
        return hit.point.y;
    }
};

// Covers the ways a collider's world pose can change: its own transform, a static parent, its
// body, a child offset within a body, and a parent above the body.
TEST_F(Sync_, AQueryAfterOneOfManyObjectsMovedSeesItAndTheOthersWhereTheyStand) {
    Collider* slab = Slab("Slab", 0, 0);
    GameObject* stand = GameObject::Create("Stand");
    Slab("OnStand", 10, 0)->transform().SetParent(&stand->transform(), true);
    Rigidbody* body = Floater("Body", 20, 0);
    Rigidbody* finned = Floater("Finned", 30, 0);
    GameObject* fin = GameObject::Create("Fin");
    fin->transform().SetParent(&finned->transform(), false);
    fin->transform().set_localPosition(Vector3(0, 2, 0));
    fin->AddComponent<BoxCollider>()->set_size(Vector3(0.5f, 0.2f, 0.5f));
    GameObject* dock = GameObject::Create("Dock");
    Floater("Docked", 40, 0)->transform().SetParent(&dock->transform(), true);
    // Many more that never move.
    for (int i = 0; i < 20; ++i) Slab("Still" + std::to_string(i), 60 + 5.0f * i, -1);

    const float xs[] = {0, 10, 20, 30, 40};
    // Expected top per column, in the order of xs. The fin sits 2 m above its crate and is 0.2 m
    // tall, so column 3 starts at 2.1 instead of the crate's 0.5.
    std::vector<float> tops = {0.1f, 0.1f, 0.5f, 2.1f, 0.5f};
    struct Case {
        const char* what;
        std::function<void()> move;
        int column;
        float top;
    };
    // Row order matters. The stretch finds the dock already at y = 1, so the docked crate is
    // centred there and becomes 2 m tall: 1 + 1 = 2. The last row swings the fin from 3 m above
    // its crate to 3 m below, leaving the crate's own top at 0.5.
    const Case cases[] = {
        {"a static collider", [&] { slab->transform().set_position(Vector3(0, 1, 0)); }, 0, 1.1f},
        {"a static collider's parent", [&] { stand->transform().set_position(Vector3(0, 2, 0)); }, 1, 2.1f},
        {"a body", [&] { body->transform().set_position(Vector3(20, 3, 0)); }, 2, 3.5f},
        {"a body's child collider", [&] { fin->transform().set_localPosition(Vector3(0, 3, 0)); }, 3, 3.1f},
        {"a body's parent", [&] { dock->transform().set_position(Vector3(0, 1, 0)); }, 4, 1.5f},
        {"a body's parent stretched", [&] { dock->transform().set_localScale(Vector3(1, 2, 1)); }, 4, 2},
        {"the body with the child turned over", [&] {
             finned->transform().set_rotation(Quaternion::Euler(0, 0, 180));
         }, 3, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        // The new top stays in the table, so later rows also check that earlier moves were not
        // lost.
        tops[c.column] = c.top;
        // One query first, then every column: the first sync sees the move, the later ones keep it.
        EXPECT_NEAR(TopAt(xs[c.column]), c.top, 1e-3f);
        for (size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(TopAt(xs[i]), tops[i], 1e-3f) << "column " << i;
        // x = 75 is the fourth still slab (60 + 5 * 3), centred at y = -1, so its top is -0.9.
        EXPECT_NEAR(TopAt(75), -0.9f, 1e-3f);
    }
}

TEST_F(Sync_, EditsBetweenQueriesAreSeenWhileOtherObjectsMove) {
    BoxCollider* slab = Slab("Slab", 0, 1);
    Rigidbody* crate = Floater("Crate", 0, -5);
    auto* shell = crate->GetComponent<BoxCollider>();
    Collider* other = Slab("Other", 50, 0);
    float y = 0;
    auto top = [&] {
        // Something else moves before every query, as the cars do between a step's queries.
        other->transform().set_position(Vector3(50, y += 0.01f, 0));
        // Masks out layer 5 alone, so moving the slab to that layer hides it from this ray.
        return TopAt(0, ~(1 << 5));
    };
    struct Edit {
        const char* what;
        std::function<void()> apply;
        float top;
    };
    // The edits add up. While the slab is hidden, the ray reaches the crate's top at -5 + 0.5 =
    // -4.5. Raising the crate's box by 8 puts that top at 3.5. Disabling the box while the slab's
    // object is still inactive leaves nothing to hit, hence -100.
    const Edit edits[] = {
        {"as built", [] {}, 1.1f},
        {"slab grown", [&] { slab->set_size(Vector3(2, 2, 2)); }, 2},
        {"slab made a trigger", [&] { slab->set_isTrigger(true); }, -4.5f},
        {"slab solid again", [&] { slab->set_isTrigger(false); }, 2},
        {"slab on a masked layer", [&] { slab->gameObject().set_layer(5); }, -4.5f},
        {"slab back on its layer", [&] { slab->gameObject().set_layer(0); }, 2},
        {"slab disabled", [&] { slab->set_enabled(false); }, -4.5f},
        {"slab enabled", [&] { slab->set_enabled(true); }, 2},
        {"slab's object inactive", [&] { slab->gameObject().SetActive(false); }, -4.5f},
        {"crate's box raised above it", [&] { shell->set_center(Vector3(0, 8, 0)); }, 3.5f},
        {"crate made kinematic", [&] { crate->set_isKinematic(true); }, 3.5f},
        {"crate's box disabled", [&] { shell->set_enabled(false); }, -100},
        {"slab's object active", [&] { slab->gameObject().SetActive(true); }, 2},
    };
    for (const Edit& e : edits) {
        e.apply();
        EXPECT_NEAR(top(), e.top, 1e-3f) << e.what;
        // Only the other slab has moved since the first query, so this checks that the edit
        // persists once it has been picked up.
        EXPECT_NEAR(top(), e.top, 1e-3f) << e.what << ", queried again";
    }
}

// Reparenting leaves the slab where it is, so the ray reads 2.1 throughout. The crate's centre of
// mass is what tells whether the slab belongs to it.
TEST_F(Sync_, AColliderMovedUnderABodyJoinsItAndLeavesItWhenMovedOut) {
    Rigidbody* crate = Floater("Crate", 0, 0);
    GameObject* holder = GameObject::Create("Holder");
    BoxCollider* slab = Slab("Slab", 0, 2);
    slab->transform().SetParent(&holder->transform(), true);
    Collider* other = Slab("Other", 50, 0);
    EXPECT_NEAR(TopAt(0), 2.1f, 1e-4f);
    EXPECT_EQ(crate->centerOfMass(), Vector3::zero);
    struct Case {
        const char* what;
        std::function<void()> move;
        float comY; // the crate's 1 m³ and the slab's 0.8 m³ share its mass by volume
    };
    // Each row undoes or builds on the one before. With the slab attached, the centre of mass is
    // (1 * 0 + 0.8 * 2) / 1.8, about 0.889; without it, it returns to 0. Both routes are tried:
    // through an ancestor and on the slab itself.
    const Case cases[] = {
        {"the holder put under the crate", [&] { holder->transform().SetParent(&crate->transform(), true); },
         0.8f * 2 / 1.8f},
        {"the holder taken out", [&] { holder->transform().SetParent(nullptr, true); }, 0},
        {"the slab itself put under the crate", [&] { slab->transform().SetParent(&crate->transform(), true); },
         0.8f * 2 / 1.8f},
        {"the slab back under the holder", [&] { slab->transform().SetParent(&holder->transform(), true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        other->transform().set_position(other->transform().position() + Vector3(0, 0.1f, 0));
        EXPECT_NEAR(TopAt(0), 2.1f, 1e-4f);
        EXPECT_NEAR(crate->centerOfMass().y, c.comY, 1e-4f);
    }
}

TEST_F(Sync_, ASleepingBodyStaysAsleepThroughQueriesUntilItIsMoved) {
    Ground(0);
    Rigidbody* crate = Crate(Vector3(0, 0.5f, 0));
    Collider* other = Slab("Other", 30, 0);
    Steps(200);
    // Stops the test here if the crate has not settled, since the checks below would then say
    // nothing about queries keeping it asleep.
    ASSERT_TRUE(crate->IsSleeping());
    for (int i = 0; i < 5; ++i) {
        other->transform().set_position(Vector3(30, 0.1f * static_cast<float>(i), 0));
        EXPECT_NEAR(TopAt(0), 1, 1e-3f);
        EXPECT_TRUE(crate->IsSleeping()) << i;
    }
    // Writing the crate's own transform must both move it for the next query and wake it, or it
    // would hang in the air.
    crate->transform().set_position(Vector3(0, 3, 0));
    EXPECT_NEAR(TopAt(0), 3.5f, 1e-3f);
    EXPECT_FALSE(crate->IsSleeping());
}

TEST_F(Sync_, ABodyMovedAfterTheStepWroteItsPoseIsFoundWhereItWasPutAndFallsOnFromThere) {
    GameObject* dock = GameObject::Create("Dock");
    Rigidbody* body = Crate(Vector3(0, 8, 0), 1, "Falling");
    body->transform().SetParent(&dock->transform(), true);
    Collider* other = Slab("Other", 50, 0);
    struct Case {
        const char* what;
        std::function<void()> move; // after the step that wrote the body's pose
    };
    // The rows share one falling body, and heights stay under the ray's start at 20: about 12 + 3
    // at most. In the last row the body is not the latest thing moved, so its change must not be
    // hidden by the other slab's.
    const Case cases[] = {
        {"left where the step put it", [] {}},
        {"put higher", [&] { body->transform().set_position(Vector3(0, 12, 0)); }},
        {"its parent raised", [&] { dock->transform().set_position(dock->transform().position() + Vector3(0, 3, 0)); }},
        {"put lower with something else moved after it",
         [&] {
             body->transform().set_position(Vector3(0, 4, 0));
             other->transform().set_position(other->transform().position() + Vector3(0, 0.1f, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Steps(1);
        c.move();
        // Read back after the move, so the expected height needs no fixed number even though the
        // fall speed differs from row to row.
        const float y = body->transform().position().y;
        EXPECT_NEAR(TopAt(0), y + 0.5f, 1e-3f);
        // The next step moves it on from there (a fall of well under a metre).
        Steps(1);
        // The two bounds catch a step that resumes from the old pose. Put at 12 from about 8, such
        // a body would land far below y - 0.5; put at 4 from about 15, it would end up above y.
        EXPECT_LT(body->transform().position().y, y);
        EXPECT_GT(body->transform().position().y, y - 0.5f);
    }
}

} // namespace
