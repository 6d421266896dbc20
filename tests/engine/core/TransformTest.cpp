/*
 * Checks transform arithmetic and hierarchy rules on small trees with results that can be worked
 * out by hand: world poses through parents, reparenting, sibling order, turning and lookup by
 * path. Each test builds its own objects and reads back poses or links. Poses are compared within
 * a tolerance, links by pointer.
 */
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Transforms : public EngineTest {};

// The tolerance holds for each component, not for the distance, and absorbs the rounding of the
// trigonometry.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Transforms, WorldPoseComposesThroughParents) {
    Transform& a = GameObject::Create("a")->transform();
    Transform& b = GameObject::Create("b")->transform();
    b.SetParent(&a);
    a.set_position({10, 0, 0});
    a.set_rotation(Quaternion::Euler(0, 90, 0));
    a.set_localScale({2, 2, 2});
    b.set_localPosition({0, 0, 1});
    // +z of a points along world +x after a 90 degree yaw, scaled by 2.
    ExpectNear(b.position(), {12, 0, 0});
    // Directions leave out scale: the result has length 1, although the parent doubles the offset
    // of points.
    ExpectNear(b.forward(), Vector3::right);
    ExpectNear(a.InverseTransformPoint(b.position()), {0, 0, 1});
    ExpectNear(a.TransformPoint({0, 0, 1}), b.position());
    ExpectNear(a.TransformDirection(Vector3::forward), Vector3::right);
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalValuesAsAsked) {
    Transform& p = GameObject::Create("p")->transform();
    p.set_position({5, 1, 0});
    p.set_rotation(Quaternion::Euler(0, 45, 0));
    Transform& keep = GameObject::Create("keep")->transform();
    keep.set_position({1, 2, 3});
    keep.SetParent(&p, true);
    ExpectNear(keep.position(), {1, 2, 3});
    Transform& local = GameObject::Create("local")->transform();
    local.set_position({1, 2, 3});
    // The object had no parent, so its local values equalled its world ones; they stay {1, 2, 3}
    // and now count from p, which moves it in the world.
    local.SetParent(&p, false);
    ExpectNear(local.localPosition(), {1, 2, 3});
    // Without a second argument the world pose is kept, as with true.
    keep.SetParent(nullptr);
    ExpectNear(keep.position(), {1, 2, 3});
    EXPECT_EQ(keep.parent(), nullptr);
}

TEST_F(Transforms, ChildrenKeepOrderAndSiblingIndex) {
    Transform& p = GameObject::Create("p")->transform();
    Transform& a = GameObject::Create("a")->transform();
    Transform& b = GameObject::Create("b")->transform();
    Transform& c = GameObject::Create("c")->transform();
    a.SetParent(&p);
    b.SetParent(&p);
    c.SetParent(&p);
    // The order becomes c, a, b, which shifts a from index 0 to 1. Index 3 is then one past the
    // end and gives null.
    c.SetSiblingIndex(0);
    EXPECT_EQ(p.GetChild(0), &c);
    EXPECT_EQ(p.GetChild(1), &a);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    EXPECT_EQ(p.GetChild(3), nullptr);
    EXPECT_EQ(p.Find("b"), &b);
}

TEST_F(Transforms, ParentingUnderADescendantIsRefused) {
    Transform& a = GameObject::Create("a")->transform();
    Transform& b = GameObject::Create("b")->transform();
    b.SetParent(&a);
    // This would close a loop with no root. The call leaves both links as they were.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST_F(Transforms, RotateAroundAndLookAt) {
    Transform& t = GameObject::Create("t")->transform();
    t.set_position({1, 0, 0});
    t.RotateAround(Vector3::zero, Vector3::up, 90);
    // Left-handed: a positive turn about +y takes +x to -z.
    ExpectNear(t.position(), {0, 0, -1});
    // From {0, 0, -1} the origin lies straight along +z.
    t.LookAt(Vector3::zero);
    ExpectNear(t.forward(), {0, 0, 1});
}

TEST_F(Transforms, PathFindIncludesInactiveChildren) {
    Transform& root = GameObject::Create("root")->transform();
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform().SetParent(&root);
    b->transform().SetParent(&a->transform());
    // This makes b inactive in the world as well, though its own flag is untouched, so activating
    // a is enough to make b findable again.
    a->SetActive(false);
    EXPECT_EQ(root.Find("a/b"), &b->transform());
    EXPECT_EQ(GameObject::Find("b"), nullptr); // global find sees active objects only
    a->SetActive(true);
    EXPECT_EQ(GameObject::Find("root/a/b"), b);
}

} // namespace
