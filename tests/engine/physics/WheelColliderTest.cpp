#include "engine/physics/WheelCollider.h"
#include "engine/math/Mathf.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <array>
#include <cmath>
#include <functional>

using namespace engine;

namespace {

class Wheels_ : public PhysicsTest {
protected:
    static constexpr float kMass = 1000;
    static constexpr float kRadius = 0.35f;
    static constexpr float kTravel = 0.3f;
    static constexpr float kSpring = 35000;

    // A 1000 kg cart: a box body above four wheels at (±0.8, 0, ±1.3), front first.
    struct Cart {
        Rigidbody* body = nullptr;
        std::array<WheelCollider*, 4> wheels{};
    };
    static Cart MakeCart(const Vector3& at) {
        Cart cart;
        GameObject* root = GameObject::Create("Cart");
        root->transform().set_position(at);
        auto* shell = root->AddComponent<BoxCollider>();
        shell->set_center(Vector3(0, 0.6f, 0));
        shell->set_size(Vector3(1.8f, 0.5f, 4));
        cart.body = root->AddComponent<Rigidbody>();
        cart.body->set_mass(kMass);
        const Vector3 spots[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = GameObject::Create("Wheel" + std::to_string(i));
            w->set_layer(12);
            w->transform().SetParent(&root->transform(), false);
            w->transform().set_localPosition(spots[i]);
            WheelCollider* wc = w->AddComponent<WheelCollider>();
            wc->set_radius(kRadius);
            wc->set_suspensionDistance(kTravel);
            wc->set_suspensionSpring({kSpring, 4500, 0.5f});
            cart.wheels[i] = wc;
        }
        return cart;
    }
    static float Compression(const WheelCollider& w) {
        Vector3 p;
        Quaternion q;
        w.GetWorldPose(p, q);
        return kTravel - Vector3::Distance(p, w.transform().position());
    }
    static float ForwardSpeed(const Cart& c) { return Vector3::Dot(c.body->velocity(), c.body->transform().forward()); }
    // The end of a chain of `depth` empty objects hung under the cart's body (the body itself for 0).
    static Transform* ChainUnder(const Cart& cart, int depth) {
        Transform* t = &cart.body->transform();
        for (int i = 0; i < depth; ++i) {
            GameObject* link = GameObject::Create("Link");
            link->transform().SetParent(t, false);
            t = &link->transform();
        }
        return t;
    }
};

TEST_F(Wheels_, RestsWhereTheLoadMeetsTheSpring) {
    // Compression = target + (load − sprungMass·g) / spring, load = m·g / 4.
    const float load = kMass * 9.81f / 4;
    struct Case {
        const char* name;
        float sprungMass;
        float expected;
        bool meshRoad;
    };
    const Case cases[] = {
        {"automatic sprung mass", -1, 0.15f, false},
        {"no sprung mass", 0, 0.15f + load / kSpring, false},
        {"half the sprung mass", kMass / 8, 0.15f + load / 2 / kSpring, false},
        {"no sprung mass, on a mesh road", 0, 0.15f + load / kSpring, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        if (c.meshRoad) {
            GameObject* road = GameObject::Create("Road");
            road->AddComponent<MeshCollider>()->SetMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}},
                                                        {0, 2, 1, 0, 3, 2});
        } else {
            Ground(0);
        }
        Cart cart = MakeCart(Vector3(0, 0.6f, 0));
        for (WheelCollider* w : cart.wheels) w->set_sprungMass(c.sprungMass);
        Steps(200);
        for (WheelCollider* w : cart.wheels) {
            EXPECT_TRUE(w->isGrounded());
            EXPECT_NEAR(Compression(*w), c.expected, 0.004f);
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_NEAR(hit.force, load, 0.02f * load);
            EXPECT_EQ(hit.normal, Vector3::up);
            EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        }
        if (c.sprungMass < 0) {
            EXPECT_NEAR(cart.wheels[0]->sprungMass(), kMass / 4, 0.01f);
        }
        EXPECT_NEAR(cart.body->velocity().magnitude(), 0, 0.01f);
    }
}

TEST_F(Wheels_, FreeWheelSpinsUpAtTorqueOverInertia) {
    Cart cart = MakeCart(Vector3(0, 50, 0));
    cart.body->set_useGravity(false);
    WheelCollider* w = cart.wheels[2];
    w->set_wheelDampingRate(0);
    w->set_mass(20);
    w->set_motorTorque(100);
    Steps(10);
    const float inertia = 0.5f * 20 * kRadius * kRadius;
    const float omega = 100 / inertia * 10 * kDt;
    EXPECT_NEAR(w->rpm(), omega * 60 / (2 * Mathf::PI), 1e-3f);
    EXPECT_EQ(cart.wheels[3]->rpm(), 0);
    // The brake slows it by brake·dt/I per step and stops it without reversing.
    w->set_motorTorque(0);
    w->set_brakeTorque(50);
    Steps(1);
    EXPECT_NEAR(w->rpm(), (omega - 50 / inertia * kDt) * 60 / (2 * Mathf::PI), 1e-3f);
    Steps(50);
    EXPECT_EQ(w->rpm(), 0);
}

TEST_F(Wheels_, InTheAirTheGroundHitIsAllZeros) {
    Ground(0);
    Cart cart = MakeCart(Vector3(0, 0.6f, 0));
    Steps(20);
    WheelHit hit;
    ASSERT_TRUE(cart.wheels[0]->GetGroundHit(hit));
    EXPECT_NE(hit.collider, nullptr);
    cart.body->set_position(Vector3(0, 20, 0));
    Steps(1);
    hit.forwardSlip = 5;
    EXPECT_FALSE(cart.wheels[0]->GetGroundHit(hit));
    EXPECT_FALSE(cart.wheels[0]->isGrounded());
    EXPECT_EQ(hit.point, Vector3::zero);
    EXPECT_EQ(hit.normal, Vector3::zero);
    EXPECT_EQ(hit.forwardDir, Vector3::zero);
    EXPECT_EQ(hit.force, 0);
    EXPECT_EQ(hit.forwardSlip, 0);
    EXPECT_EQ(hit.sidewaysSlip, 0);
    EXPECT_EQ(hit.collider, nullptr);
    // Fully extended in the air.
    EXPECT_NEAR(Compression(*cart.wheels[0]), 0, 1e-4f);
}

TEST_F(Wheels_, RaysSkipTriggersTheOwnBodyAndIgnoredLayers) {
    Ground(0, 16);
    GameObject* mist = GameObject::Create("Mist");
    mist->transform().set_position(Vector3(0, 0.3f, 0));
    auto* fog = mist->AddComponent<BoxCollider>();
    fog->set_size(Vector3(10, 0.2f, 10));
    fog->set_isTrigger(true);
    Cart cart = MakeCart(Vector3(0, 0.6f, 0));
    Steps(100);
    WheelHit hit;
    ASSERT_TRUE(cart.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    Physics::IgnoreLayerCollision(12, 16);
    Steps(1);
    EXPECT_FALSE(cart.wheels[0]->isGrounded());
}

TEST_F(Wheels_, RaysSeeTheSolidChildOfABodyWhatEverElseItHasAndThroughTheirOwnBodysMesh) {
    // A kinematic deck body under the cart: a thin top child that the rays must pass or take,
    // and a solid base. The cart carries a mesh of its own hanging below the wheels, which its
    // wheels never see.
    Ground(-5);
    GameObject* deck = GameObject::Create("Deck");
    deck->transform().set_position(Vector3(0, -0.5f, 0));
    deck->AddComponent<BoxCollider>()->set_size(Vector3(20, 1, 20));
    deck->AddComponent<Rigidbody>()->set_isKinematic(true);
    GameObject* top = GameObject::Create("Top");
    top->transform().SetParent(&deck->transform(), false);
    top->transform().set_localPosition(Vector3(0, 0.55f, 0));
    auto* topBox = top->AddComponent<BoxCollider>();
    topBox->set_size(Vector3(20, 0.1f, 20));
    Cart cart = MakeCart(Vector3(0, 0.5f, 0));
    cart.body->set_isKinematic(true);
    GameObject* skirt = GameObject::Create("Skirt");
    skirt->transform().SetParent(&cart.body->transform(), false);
    auto* skirtMesh = skirt->AddComponent<MeshCollider>();
    skirtMesh->SetMesh({{-3, -0.3f, -3}, {-3, -0.3f, 3}, {3, -0.3f, 3}, {3, -0.3f, -3}}, {0, 1, 2, 0, 2, 3});
    struct Case {
        const char* top;
        bool trigger;
        int layer;
        const char* under;
    };
    const Case cases[] = {
        {"a trigger", true, 0, "Deck"},
        {"on a layer the wheels ignore", false, 17, "Deck"},
        {"solid", false, 0, "Top"},
        {"a trigger again", true, 0, "Deck"},
    };
    for (const Case& c : cases) {
        topBox->set_isTrigger(c.trigger);
        top->set_layer(c.layer);
        Physics::IgnoreLayerCollision(12, 17);
        Steps(1);
        for (int i = 0; i < 4; ++i) {
            WheelHit hit;
            ASSERT_TRUE(cart.wheels[i]->GetGroundHit(hit)) << "top " << c.top << ", wheel " << i;
            EXPECT_EQ(hit.collider->gameObject().name(), c.under) << "top " << c.top << ", wheel " << i;
        }
    }
}

TEST_F(Wheels_, WheelsOfOneCartOnDifferentLayersSeeWhatTheirOwnLayerMeets) {
    // Layer 12 meets the ground, layer 13 does not: moving one wheel at a time to 13 leaves
    // that wheel alone in the air, whichever wheel it is.
    Ground(0, 16);
    Physics::IgnoreLayerCollision(13, 16);
    Cart cart = MakeCart(Vector3(0, 0.6f, 0));
    cart.body->set_isKinematic(true);
    for (int off = 0; off < 4; ++off) {
        for (int i = 0; i < 4; ++i) cart.wheels[i]->gameObject().set_layer(i == off ? 13 : 12);
        Steps(1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cart.wheels[i]->isGrounded(), i != off) << "wheel " << off << " on layer 13, wheel " << i;
    }
}

TEST_F(Wheels_, EachWheelFindsItsOwnGroundWhereverTheCartIsMoved) {
    // The four rays of one body are cast together: each must still see what lies under it, and
    // see it again after the cart is put somewhere else.
    Ground(0);
    GameObject* kerb = GameObject::Create("Kerb");
    kerb->transform().set_position(Vector3(10, -0.4f, 10));
    kerb->AddComponent<BoxCollider>();
    Rigidbody* crate = Crate(Vector3(-10, 0.5f, 0));
    crate->set_isKinematic(true);
    Cart cart = MakeCart(Vector3(0, 0.6f, 0));
    cart.body->set_isKinematic(true);
    struct Case {
        const char* where;
        Vector3 at;
        std::array<const char*, 4> under; // front-left, front-right, rear-left, rear-right; "" for nothing
    };
    const Case cases[] = {
        {"on the ground", Vector3(0, 0.6f, 0), {"Ground", "Ground", "Ground", "Ground"}},
        {"front-left on the kerb", Vector3(10.8f, 0.6f, 8.7f), {"Kerb", "Ground", "Ground", "Ground"}},
        {"right side off the edge", Vector3(20.5f, 0.6f, 0), {"Ground", "", "Ground", ""}},
        {"rear-right over the crate", Vector3(-10.8f, 1.6f, 1.3f), {"", "", "", "Crate"}},
        {"back on the ground", Vector3(0, 0.6f, 0), {"Ground", "Ground", "Ground", "Ground"}},
    };
    for (const Case& c : cases) {
        cart.body->transform().set_position(c.at);
        Steps(1);
        for (int i = 0; i < 4; ++i) {
            WheelHit hit;
            const bool grounded = cart.wheels[i]->GetGroundHit(hit);
            const std::string found = grounded ? hit.collider->gameObject().name() : "";
            EXPECT_EQ(found, c.under[i]) << c.where << ", wheel " << i;
            if (grounded) EXPECT_NEAR(hit.point.y, hit.collider->bounds().max().y, 1e-4f) << c.where << ", wheel " << i;
        }
    }
}

TEST_F(Wheels_, EachWheelSkipsOnlyTheCollidersItIsToldToIgnore) {
    // Each change of the ignored pairs reaches the next step's rays: a pair without a wheel
    // hides nothing from the wheels, a wheel's own pair hides the ground from that wheel only.
    Collider* ground = Ground(0)->GetComponent<Collider>();
    Cart cart = MakeCart(Vector3(0, 0.6f, 0));
    cart.body->set_isKinematic(true);
    Collider* shell = cart.body->gameObject().GetComponent<BoxCollider>();
    struct Case {
        const char* change;
        Collider* a;
        bool ignore;
        std::array<const char*, 4> under; // front-left, front-right, rear-left, rear-right; "" for nothing
    };
    const Case cases[] = {
        {"the shell ignores the ground", shell, true, {"Ground", "Ground", "Ground", "Ground"}},
        {"front-left ignores it", cart.wheels[0], true, {"", "Ground", "Ground", "Ground"}},
        {"rear-right ignores it", cart.wheels[3], true, {"", "Ground", "Ground", ""}},
        {"front-left sees it again", cart.wheels[0], false, {"Ground", "Ground", "Ground", ""}},
        {"rear-right sees it again", cart.wheels[3], false, {"Ground", "Ground", "Ground", "Ground"}},
        {"rear-right ignores it once more", cart.wheels[3], true, {"Ground", "Ground", "Ground", ""}},
    };
    Steps(1);
    for (const Case& c : cases) {
        Physics::IgnoreCollision(c.a, ground, c.ignore);
        Steps(1);
        for (int i = 0; i < 4; ++i) {
            WheelHit hit;
            const bool grounded = cart.wheels[i]->GetGroundHit(hit);
            const std::string found = grounded ? hit.collider->gameObject().name() : "";
            EXPECT_EQ(found, c.under[i]) << c.change << ", wheel " << i;
        }
    }
}

TEST_F(Wheels_, AWheelMovedToAnotherCartSkipsThatCartsShellInstead) {
    // A wheel's ray skips its own body only: held above the second cart's shell, it stands on
    // that shell while it belongs to the first cart and finds nothing once it belongs to the
    // second. The wheel hangs at the end of a chain of empty objects, short or deep.
    for (int depth : {0, 1, 12}) {
        SCOPED_TRACE(depth);
        Engine::Reset();
        Ground(0);
        Cart first = MakeCart(Vector3(0, 0.6f, 0));
        Cart second = MakeCart(Vector3(10, 0.6f, 0));
        first.body->set_isKinematic(true);
        second.body->set_isKinematic(true);
        Transform* onFirst = ChainUnder(first, depth);
        Transform* onSecond = ChainUnder(second, depth);
        WheelCollider* wheel = first.wheels[0];
        wheel->transform().SetParent(onFirst, false);
        wheel->transform().set_position(Vector3(10, 1.8f, 0)); // its ray reaches into the shell
        const struct {
            Transform* parent;
            const char* under;
        } moves[] = {{onFirst, "Cart"}, {onSecond, ""}, {onFirst, "Cart"}, {onSecond, ""}};
        for (const auto& m : moves) {
            wheel->transform().SetParent(m.parent, true);
            Steps(1);
            WheelHit hit;
            const bool grounded = wheel->GetGroundHit(hit);
            EXPECT_EQ(grounded ? hit.collider->gameObject().name() : "", m.under);
        }
    }
}

TEST_F(Wheels_, AWheelFindsItsOwnerAgainAfterEachChangeOfItsParentsOrBodies) {
    // One wheel taken through a run of hierarchy and body changes. After each, it is held over
    // each cart's shell in turn: it stands on the shell of a cart it does not belong to, skips
    // its own cart's, and casts no ray at all while it belongs to no body.
    Ground(0);
    Cart first = MakeCart(Vector3(0, 0.6f, 0));
    Cart second = MakeCart(Vector3(10, 0.6f, 0));
    first.body->gameObject().set_name("First");
    second.body->gameObject().set_name("Second");
    first.body->set_isKinematic(true);
    second.body->set_isKinematic(true);
    Transform* deepOnFirst = ChainUnder(first, 12);
    Transform* deepOnSecond = ChainUnder(second, 5);
    WheelCollider* wheel = first.wheels[0];
    Transform& self = wheel->transform();
    enum Owner { kFirst, kSecond, kNone };
    const struct {
        const char* change;
        std::function<void()> make;
        Owner owner;
    } rows[] = {
        {"under the first cart", [&] { self.SetParent(&first.body->transform(), true); }, kFirst},
        {"under the second cart", [&] { self.SetParent(&second.body->transform(), true); }, kSecond},
        {"at the end of a deep chain on the first cart", [&] { self.SetParent(deepOnFirst, true); }, kFirst},
        {"detached", [&] { self.SetParent(nullptr, true); }, kNone},
        {"at the end of a chain on the second cart", [&] { self.SetParent(deepOnSecond, true); }, kSecond},
        {"its parent destroyed after it moved under the first cart",
         [&] {
             Transform* old = self.parent();
             self.SetParent(&first.body->transform(), true);
             DestroyImmediate(&old->gameObject());
         },
         kFirst},
        {"under the second cart again", [&] { self.SetParent(&second.body->transform(), true); }, kSecond},
        {"the second cart's body destroyed", [&] { DestroyImmediate(second.body); }, kNone},
        {"under the first cart's deep chain again", [&] { self.SetParent(deepOnFirst, true); }, kFirst},
        {"the first cart's body destroyed", [&] { DestroyImmediate(first.body); }, kNone},
    };
    const struct {
        Owner cart;
        Vector3 over; // high enough that only a shell is within the ray's reach
        const char* shell;
    } probes[] = {{kFirst, Vector3(0, 1.8f, 0), "First"}, {kSecond, Vector3(10, 1.8f, 0), "Second"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        row.make();
        for (const auto& probe : probes) {
            self.set_position(probe.over);
            Steps(1);
            WheelHit hit;
            const bool grounded = wheel->GetGroundHit(hit);
            const bool expectHit = row.owner != kNone && row.owner != probe.cart;
            EXPECT_EQ(grounded ? hit.collider->gameObject().name() : "", expectHit ? probe.shell : "")
                << "held over " << probe.shell;
        }
    }
}

TEST_F(Wheels_, EachCartsWheelsFindWhatIsUnderThatCart) {
    // Two carts, their rays cast body by body: each wheel reports the ground under itself,
    // never what lies under the other cart.
    Ground(0, 0, "Ground");
    GameObject* kerb = GameObject::Create("Kerb");
    kerb->transform().set_position(Vector3(30, -0.4f, 0));
    kerb->AddComponent<BoxCollider>()->set_size(Vector3(4, 1, 4));
    Cart left = MakeCart(Vector3(0, 0.6f, 0));
    Cart right = MakeCart(Vector3(30, 0.7f, 0));
    left.body->set_isKinematic(true);
    right.body->set_isKinematic(true);
    struct Case {
        const char* where;
        Vector3 leftAt, rightAt;
        const char* underLeft;
        const char* underRight; // "" for nothing
    };
    const Case cases[] = {
        {"left on the ground, right on the kerb", Vector3(0, 0.6f, 0), Vector3(30, 0.7f, 0), "Ground", "Kerb"},
        {"swapped", Vector3(30, 0.7f, 0), Vector3(0, 0.6f, 0), "Kerb", "Ground"},
        {"left in the air", Vector3(0, 5, 0), Vector3(30, 0.7f, 0), "", "Kerb"},
        {"right in the air", Vector3(0, 0.6f, 0), Vector3(30, 5, 0), "Ground", ""},
    };
    for (const Case& c : cases) {
        left.body->transform().set_position(c.leftAt);
        right.body->transform().set_position(c.rightAt);
        Steps(1);
        for (int i = 0; i < 4; ++i) {
            for (const auto& [cart, under] : {std::pair{&left, c.underLeft}, std::pair{&right, c.underRight}}) {
                WheelHit hit;
                const bool grounded = cart->wheels[i]->GetGroundHit(hit);
                EXPECT_EQ(grounded ? hit.collider->gameObject().name() : "", under) << c.where << ", wheel " << i;
                // Straight below the wheel.
                const Vector3 at = cart->wheels[i]->transform().position();
                if (grounded) EXPECT_LT(Vector3::Distance(hit.point, Vector3(at.x, hit.point.y, at.z)), 1e-4f);
            }
        }
    }
}

TEST_F(Wheels_, WheelsPushTheBodyTheyStandOnWhileItHasOne) {
    // A cart on a floating 2 t platform pushes it down; with the platform's body switched off
    // the platform is plain ground and stays put; switched on again, it is pushed again.
    GameObject* deck = GameObject::Create("Deck");
    deck->transform().set_position(Vector3(0, -0.1f, 0));
    deck->AddComponent<BoxCollider>()->set_size(Vector3(20, 0.2f, 20));
    Rigidbody* platform = deck->AddComponent<Rigidbody>();
    platform->set_mass(2000);
    platform->set_useGravity(false);
    platform->set_constraints(RigidbodyConstraints::FreezeRotation);
    Cart cart = MakeCart(Vector3(0, 0.6f, 0));
    struct Case {
        const char* name;
        bool platformBody;
        bool pushed;
    };
    const Case cases[] = {{"with a body", true, true}, {"without", false, false}, {"with it again", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform->set_enabled(c.platformBody);
        deck->transform().set_position(Vector3(0, -0.1f, 0));
        if (c.platformBody) platform->set_velocity(Vector3::zero);
        cart.body->transform().set_position(Vector3(0, 0.6f, 0));
        cart.body->set_velocity(Vector3::zero);
        Steps(10);
        WheelHit hit;
        ASSERT_TRUE(cart.wheels[0]->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, deck->GetComponent<Collider>());
        const float sunk = -0.1f - deck->transform().position().y;
        if (c.pushed) {
            EXPECT_LT(platform->velocity().y, -0.1f);
            EXPECT_GT(sunk, 0.01f);
        } else {
            EXPECT_EQ(sunk, 0);
        }
    }
}

TEST_F(Wheels_, SprungMassesStayWithTheirCartWhenTheirWheelsAreEnabledInAnyOrder) {
    // A nose-heavy cart and a balanced one, their wheels enabled interleaved: each cart's mass
    // is split among its own wheels only.
    Cart heavy = MakeCart(Vector3(0, 5, 0));
    heavy.body->set_centerOfMass(Vector3(0, 0, 0.65f)); // front shares (0.5 + 0.65 / 2.6) / 2 of the mass
    Cart plain = MakeCart(Vector3(10, 5, 0));
    for (int i : {0, 2}) {
        heavy.wheels[i]->set_enabled(false);
        heavy.wheels[i]->set_enabled(true);
    }
    plain.wheels[1]->set_enabled(false);
    plain.wheels[1]->set_enabled(true);
    Steps(1);
    const float front = kMass * 0.375f, rear = kMass * 0.125f;
    const std::array<float, 4> expectHeavy{front, front, rear, rear};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(heavy.wheels[i]->sprungMass(), expectHeavy[i], 0.5f) << "nose-heavy cart, wheel " << i;
        EXPECT_NEAR(plain.wheels[i]->sprungMass(), kMass / 4, 0.5f) << "balanced cart, wheel " << i;
    }
}

TEST_F(Wheels_, MotorTorqueAcceleratesTheCartAndBrakesStopIt) {
    Ground(0);
    Cart cart = MakeCart(Vector3(0, 0.5f, 0));
    Steps(50);
    const float torque = 300;
    cart.wheels[2]->set_motorTorque(torque);
    cart.wheels[3]->set_motorTorque(torque);
    Steps(150);
    // a = F / (m + ΣI/r²), F = 2·T/r (the spinning wheels take their share).
    const float inertia = 0.5f * 20 * kRadius * kRadius;
    const float accel = 2 * torque / kRadius / (kMass + 4 * inertia / (kRadius * kRadius));
    const float speed = ForwardSpeed(cart);
    EXPECT_NEAR(speed, accel * 3, 0.1f * accel * 3);
    EXPECT_NEAR(cart.body->velocity().x, 0, 0.01f);
    // The free wheels roll with the ground (rpm = v / r); the driven ones slip a little ahead.
    const float rolling = speed / kRadius * 60 / (2 * Mathf::PI);
    EXPECT_NEAR(cart.wheels[0]->rpm(), rolling, 0.01f * rolling);
    EXPECT_GT(cart.wheels[2]->rpm(), 1.02f * rolling);
    EXPECT_LT(cart.wheels[2]->rpm(), 1.2f * rolling);
    WheelHit hit;
    cart.wheels[2]->GetGroundHit(hit);
    EXPECT_LT(hit.forwardSlip, 0); // driving
    EXPECT_GT(hit.forwardForce, 0);

    for (WheelCollider* w : cart.wheels) {
        w->set_motorTorque(0);
        w->set_brakeTorque(1500);
    }
    Steps(1);
    cart.wheels[0]->GetGroundHit(hit);
    EXPECT_GT(hit.forwardSlip, 0); // braking
    // It stops and stays: rocking back on the springs moves it by a centimetre or two at most.
    float furthest = cart.body->position().z;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        furthest = std::max(furthest, cart.body->position().z);
    }
    EXPECT_GT(cart.body->position().z, furthest - 0.03f);
    EXPECT_NEAR(ForwardSpeed(cart), 0, 0.02f);
    for (WheelCollider* w : cart.wheels) EXPECT_EQ(w->rpm(), 0);
}

TEST_F(Wheels_, SidewaysSlideMeetsTheCurveAndTheForceActs) {
    Ground(0);
    Cart cart = MakeCart(Vector3(0, 0.5f, 0));
    Steps(50);
    cart.body->set_velocity(Vector3(0, 0, 10));
    Steps(30); // the wheels spin up to the ground speed
    cart.body->set_velocity(Vector3(1, 0, ForwardSpeed(cart)));
    Steps(1);
    float total = 0;
    for (WheelCollider* w : cart.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // The slip the contact reaches within the step, between none and the start's atan(1/10)...
        EXPECT_GT(hit.sidewaysSlip, 0.01f);
        EXPECT_LT(hit.sidewaysSlip, std::atan(1 / 10.0f));
        // ... with the curve's force against it.
        EXPECT_NEAR(hit.sidewaysForce, -w->sidewaysFriction().Evaluate(hit.sidewaysSlip) * hit.force,
                    0.02f * hit.force);
        EXPECT_NEAR(hit.sidewaysDir.x, 1, 1e-3f);
        total += hit.sidewaysForce;
    }
    // The tyres took that much sideways speed off the body in the step.
    EXPECT_NEAR(cart.body->velocity().x, 1 + total * kDt / kMass, 0.01f);
    EXPECT_LT(cart.body->velocity().x, 0.95f);
    Steps(100);
    EXPECT_NEAR(cart.body->velocity().x, 0, 0.02f);
}

TEST_F(Wheels_, SteeredWheelsTurnTheCart) {
    Ground(0);
    Cart cart = MakeCart(Vector3(0, 0.5f, 0));
    Steps(50);
    cart.body->set_velocity(Vector3(0, 0, 8));
    cart.wheels[0]->set_steerAngle(15);
    cart.wheels[1]->set_steerAngle(15);
    Steps(50);
    // Positive steer turns to the right: heading swings from +z towards +x.
    EXPECT_GT(cart.body->transform().forward().x, 0.2f);
    EXPECT_GT(cart.body->angularVelocity().y, 0.1f);
    Vector3 p;
    Quaternion q;
    cart.wheels[0]->GetWorldPose(p, q);
    // The pose turns by the steer angle about the wheel's up (its axle is unaffected by the spin).
    const Transform& car = cart.body->transform();
    EXPECT_NEAR(Vector3::SignedAngle(car.right(), q * Vector3::right, car.up()), 15, 0.1f);
}

TEST_F(Wheels_, EachWheelRollsAlongItsOwnSteerAndTurn) {
    // Wheels of one body that share their rotation and steer share that arithmetic in the step;
    // each wheel must still roll along its own steer and its own transform's turn when they differ,
    // and follow them when they change.
    Ground(0);
    Cart cart = MakeCart(Vector3(0, 0.6f, 0));
    cart.body->set_isKinematic(true);
    cart.body->transform().set_rotation(Quaternion::AngleAxis(30, Vector3::up));
    struct Case {
        const char* what;
        std::array<float, 4> steer; // front-left, front-right, rear-left, rear-right
        std::array<float, 4> yaw;   // each wheel object's own turn about the body's up
    };
    const Case cases[] = {
        {"straight", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"front pair steered", {20, 20, 0, 0}, {0, 0, 0, 0}},
        {"front wheels steered apart", {20, -10, 0, 0}, {0, 0, 0, 0}},
        {"rear-right turned on its own", {20, -10, 0, 0}, {0, 0, 0, 90}},
        {"negative zero steer", {-0.0f, 0, -0.0f, 0}, {0, 0, 0, 90}},
        {"rear-left turned and steered", {0, 0, 5, 0}, {0, 0, -45, 90}},
        {"straight again", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            cart.wheels[i]->set_steerAngle(c.steer[i]);
            cart.wheels[i]->transform().set_localRotation(Quaternion::AngleAxis(c.yaw[i], Vector3::up));
        }
        Steps(1);
        for (int i = 0; i < 4; ++i) {
            WheelHit hit;
            ASSERT_TRUE(cart.wheels[i]->GetGroundHit(hit)) << c.what << ", wheel " << i;
            const Vector3 expected =
                Quaternion::AngleAxis(30 + c.yaw[i] + c.steer[i], Vector3::up) * Vector3::forward;
            EXPECT_NEAR(Vector3::Distance(hit.forwardDir, expected), 0, 1e-4f) << c.what << ", wheel " << i;
            EXPECT_NEAR(Vector3::Distance(hit.sidewaysDir, Vector3::Cross(Vector3::up, expected)), 0, 1e-4f)
                << c.what << ", wheel " << i;
        }
    }
}

TEST_F(Wheels_, UnsimulatedPoseIsTheRestPoint) {
    Cart cart = MakeCart(Vector3(0, 2, 0));
    EXPECT_NEAR(Compression(*cart.wheels[0]), 0.15f, 1e-5f);
    EXPECT_EQ(cart.wheels[0]->rpm(), 0);
    EXPECT_FALSE(cart.wheels[0]->isGrounded());
}

TEST_F(Wheels_, AScriptedDriveReplaysExactly) {
    // Yaw locked and turned by MoveRotation, as the cars do; the same inputs twice give the same run.
    auto drive = [&] {
        Engine::Reset();
        Ground(0)->GetComponent<BoxCollider>()->set_size(Vector3(2000, 1, 2000));
        Cart cart = MakeCart(Vector3(0, 0.5f, 0));
        cart.body->set_constraints(RigidbodyConstraints::FreezeRotationY);
        cart.body->set_angularDrag(1);
        std::vector<Vector3> track;
        for (int i = 0; i < 800; ++i) {
            const float steer = i > 200 && i < 400 ? 12.0f : 0.0f;
            cart.wheels[0]->set_steerAngle(steer);
            cart.wheels[1]->set_steerAngle(steer);
            for (int k = 2; k < 4; ++k) cart.wheels[k]->set_motorTorque(i < 450 ? 500.0f : 0.0f);
            for (WheelCollider* w : cart.wheels) w->set_brakeTorque(i >= 450 ? 2500.0f : 0.0f);
            if (steer != 0) {
                const float yaw = kDt * steer * std::min(1 + 0.4f * std::sqrt(std::fabs(ForwardSpeed(cart))), 4.0f);
                cart.body->MoveRotation(cart.body->rotation() * Quaternion::AngleAxis(yaw, Vector3::up));
            }
            Steps(1);
            track.push_back(cart.body->position());
        }
        EXPECT_GT(cart.body->transform().up().y, 0.99f);
        EXPECT_NEAR(cart.body->velocity().magnitude(), 0, 0.05f);
        return track;
    };
    const std::vector<Vector3> first = drive();
    const std::vector<Vector3> second = drive();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].x, second[i].x) << i;
        ASSERT_EQ(first[i].z, second[i].z) << i;
    }
    EXPECT_GT(first.back().x, 20); // it turned right on the way
}

} // namespace
