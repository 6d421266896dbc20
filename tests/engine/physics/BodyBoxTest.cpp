// A body's broadphase box, handed over with the compound's box at a transform reused: the
// broadphase ends exactly as Bullet's own updateSingleAabb leaves it, however the body moved
// between two boxings; and a grown collider is found by queries at its new size.
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// A Bullet world holding one compound body (a box off its centre, turned) and a resting box.
struct BoxedWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape part{btVector3(1, 0.5f, 2)};
    btBoxShape restingShape{btVector3(1, 1, 1)};
    btCollisionObject resting;
    detail::BodyEntry body;

    explicit BoxedWorld(float mass) {
        body.compound = std::make_unique<btCompoundShape>();
        body.compound->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(0.3f, 0.1f, -0.2f)),
                                     &part);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.compound.get(), btVector3(1, 1, 1));
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(2, 1, 3));
        body.body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.body.get());
        resting.setCollisionShape(&restingShape);
        resting.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(4, 1, 3)));
        world.addCollisionObject(&resting);
    }
    ~BoxedWorld() {
        world.removeCollisionObject(&resting);
        world.removeRigidBody(body.body.get());
    }
    btDbvtProxy& Proxy() { return *static_cast<btDbvtProxy*>(body.body->getBroadphaseHandle()); }
};

btTransform At(float angle, const btVector3& origin) {
    return btTransform(btQuaternion(btVector3(0.2f, 1, 0.1f).normalized(), angle), origin);
}

TEST(BodyBox, HandsTheBroadphaseTheBoxUpdateSingleAabbWould) {
    using Move = std::function<void(btRigidBody&)>;
    // A teleport puts both transforms at one place; the step's prediction moves the
    // interpolation transform ahead; a body moved by the step has both somewhere new.
    const Move teleport = [](btRigidBody& b) { b.setCenterOfMassTransform(At(0.7f, btVector3(2.5f, 1, 3))); };
    const Move predict = [](btRigidBody& b) { b.setInterpolationWorldTransform(At(0.75f, btVector3(2.6f, 1.1f, 3))); };
    const Move stepped = [](btRigidBody& b) {
        b.setWorldTransform(At(0.8f, btVector3(2.7f, 1.2f, 3)));
        b.setInterpolationWorldTransform(At(0.85f, btVector3(2.8f, 1.3f, 3.1f)));
    };
    struct Case {
        const char* name;
        float mass; // 0: a static (or kinematic) body, boxed at its world transform only
        std::vector<Move> moves; // each followed by a boxing
    };
    const std::vector<Case> cases = {
        {"once, where it was made", 1, {}},
        {"after a teleport", 1, {teleport}},
        {"teleported, then predicted at the same place", 1, {teleport, predict}},
        {"teleported, predicted, then stepped", 1, {teleport, predict, stepped}},
        {"stepped twice to the same place", 1, {stepped, stepped}},
        {"a static body after a teleport", 0, {teleport, predict}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxedWorld ours(c.mass), bullet(c.mass);
        detail::Rebox(ours.world, ours.body);
        bullet.world.updateSingleAabb(bullet.body.body.get());
        for (const Move& move : c.moves) {
            move(*ours.body.body);
            move(*bullet.body.body);
            detail::Rebox(ours.world, ours.body);
            bullet.world.updateSingleAabb(bullet.body.body.get());
            EXPECT_TRUE(detail::SameBits(ours.Proxy().m_aabbMin, bullet.Proxy().m_aabbMin));
            EXPECT_TRUE(detail::SameBits(ours.Proxy().m_aabbMax, bullet.Proxy().m_aabbMax));
            EXPECT_EQ(ours.broadphase.m_updates_call, bullet.broadphase.m_updates_call);
        }
        ours.broadphase.calculateOverlappingPairs(&ours.dispatcher);
        bullet.broadphase.calculateOverlappingPairs(&bullet.dispatcher);
        EXPECT_EQ(ours.broadphase.getOverlappingPairCache()->getNumOverlappingPairs(),
                  bullet.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
    }
}

using BodyBoxes = PhysicsTest;

// A kinematic body standing still keeps its world transform, so its box is the one kept from
// before its collider grew, unless the rebuilt compound is boxed anew.
TEST_F(BodyBoxes, AGrownColliderOfABodyStandingStillIsFoundAtItsNewSize) {
    GameObject* go = GameObject::Create("Post");
    go->transform().set_position(Vector3(0, 1, 0));
    auto* box = go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->set_isKinematic(true);
    Steps(3);
    const Vector3 from(3, 10, 0); // above the post's grown part only
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(from, Vector3::down, hit, 20));
    box->set_size(Vector3(8, 1, 1));
    Steps(3);
    ASSERT_TRUE(Physics::Raycast(from, Vector3::down, hit, 20));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
}

} // namespace
