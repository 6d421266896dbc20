/*
 * Puts a four-wheeled cart on the ground, lets it settle, disturbs it in one way and checks that
 * each wheel's slip getters equal the fields filled by GetGroundHit. A table of cases drives a
 * single loop, and the engine is reset for each row, so no row inherits another's motion. The
 * signs of one rear wheel's slips are checked too, so getters that agree with the hit but point
 * the wrong way still fail.
 */
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <array>
#include <functional>
#include <string>

using namespace engine;

namespace {

// The slip reads give what GetGroundHit holds, step after step, on the ground and in the air.
class WheelSlip : public PhysicsTest {
protected:
    struct Cart {
        Rigidbody* body = nullptr;
        std::array<WheelCollider*, 4> wheels{};
    };
    static Cart MakeCart() {
        Cart cart;
        GameObject* root = GameObject::Create("Cart");
        root->transform().set_position(Vector3(0, 0.6f, 0));
        auto* shell = root->AddComponent<BoxCollider>();
        shell->set_center(Vector3(0, 0.6f, 0));
        shell->set_size(Vector3(1.8f, 0.5f, 4));
        cart.body = root->AddComponent<Rigidbody>();
        cart.body->set_mass(1200);
        // Wheels 0 and 1 sit at +z and wheels 2 and 3 at -z, so the indices 2 and 3 in the cases
        // mean the rear pair. Changing this order changes which wheels are driven and checked.
        const Vector3 spots[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = GameObject::Create("Wheel" + std::to_string(i));
            w->transform().SetParent(&root->transform(), false);
            w->transform().set_localPosition(spots[i]);
            cart.wheels[i] = w->AddComponent<WheelCollider>();
            cart.wheels[i]->set_radius(0.35f);
        }
        return cart;
    }
};

TEST_F(WheelSlip, ReadsMatchTheGroundHitInEveryState) {
    struct Case {
        const char* name;
        std::function<void(Cart&)> act;
        int forwardSign, sidewaysSign; // of the rear wheels' slips, 0: exactly zero
    };
    const Case cases[] = {
        {"driving", [](Cart& c) { c.wheels[2]->set_motorTorque(800), c.wheels[3]->set_motorTorque(800); }, -1, 0},
        {"braking while rolling",
         [](Cart& c) {
             c.body->set_velocity(Vector3(0, 0, 8));
             for (WheelCollider* w : c.wheels) w->set_brakeTorque(3000);
         },
         1, 0},
        {"pushed sideways", [](Cart& c) { c.body->set_velocity(Vector3(4, 0, 0)); }, 0, 1},
        {"lifted into the air", [](Cart& c) { c.body->set_position(Vector3(0, 30, 0)); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Ground(0);
        Cart cart = MakeCart();
        Steps(30);
        c.act(cart);
        // A single step lets the act reach the slips while the cart is still sliding, or still
        // falling from a height of 30.
        Steps(1);
        for (int i = 0; i < 4; ++i) {
            WheelHit hit;
            const bool grounded = cart.wheels[i]->GetGroundHit(hit);
            // The row with both signs zero is the airborne one, so a wheel must be grounded
            // exactly when either sign is nonzero. A row for a cart at rest on the ground would
            // not fit this rule.
            EXPECT_EQ(grounded, c.forwardSign != 0 || c.sidewaysSign != 0);
            EXPECT_EQ(cart.wheels[i]->forwardSlip(), hit.forwardSlip);
            EXPECT_EQ(cart.wheels[i]->sidewaysSlip(), hit.sidewaysSlip);
        }
        // Slips within 1e-4 of zero count as 0: 0.00005 gives 0, and -0.2 gives -1.
        auto sign = [](float v) { return v > 1e-4f ? 1 : v < -1e-4f ? -1 : 0; };
        EXPECT_EQ(sign(cart.wheels[2]->forwardSlip()), c.forwardSign);
        EXPECT_EQ(sign(cart.wheels[2]->sidewaysSlip()), c.sidewaysSign);
    }
}

} // namespace
