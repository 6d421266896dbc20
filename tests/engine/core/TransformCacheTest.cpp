// The world matrix, rotation and inverse a transform keeps between changes must follow every
// change of its own pose and of its ancestors: each read after a change equals the matrix
// worked out afresh from the chain of local poses, to the bit.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

#include <functional>
#include <vector>

using namespace engine;

namespace {

class TransformCache : public EngineTest {};

// The world matrix made without any kept value: the product of each level's TRS, root first.
Matrix4x4 Fresh(const Transform& t) {
    const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    // Multiplies as (root * car) * wheel. The grouping matters: float products are not
    // associative, so another grouping could differ in the last bits and fail the exact
    // comparison.
    return t.parent() ? Fresh(*t.parent()) * local : local;
}

// Uses local rotations only, so scale, even the wheel's mirrored one, has no part in the result.
Quaternion FreshRotation(const Transform& t) {
    return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Exact equality on purpose: with a tolerance, a stale matrix could pass after a small change.
void ExpectSameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(a(r, c), b(r, c)) << "row " << r << " col " << c;
}

TEST_F(TransformCache, WorldValuesFollowEveryChangeOfTheChain) {
    Transform& root = GameObject::Create("root")->transform();
    Transform& car = GameObject::Create("car")->transform();
    Transform& wheel = GameObject::Create("wheel")->transform();
    Transform& other = GameObject::Create("other")->transform();
    car.SetParent(&root);
    wheel.SetParent(&car);
    root.set_position({3, 0, -2});
    car.set_localPosition({0, 0.5f, 10});
    car.set_localRotation(Quaternion::Euler(0, 30, 0));
    wheel.set_localPosition({-0.8f, -0.3f, 1.4f});
    // Mirrored and uneven, so the inverse is also tested on a matrix that is more than a rotation
    // and a shift.
    wheel.set_localScale({-1, 0.7f, 0.7f});
    other.set_position({-50, 4, 7});
    other.set_rotation(Quaternion::Euler(10, -70, 5));

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The changes build on each other, so their order matters. For instance, once the wheel's new
    // parent goes under the car, the chain is root, car, other, wheel, and the car's next move has
    // to reach the wheel through two levels.
    const std::vector<Case> cases = {
        {"the car moves", [&] { car.set_position({1, 0.6f, 12}); }},
        {"the car turns", [&] { car.set_rotation(Quaternion::Euler(2, 75, -4)); }},
        {"the car is scaled", [&] { car.set_localScale({1, 1.5f, 1}); }},
        {"the root moves", [&] { root.Translate({0, 2, 5}); }},
        {"the root turns", [&] { root.Rotate({0, 15, 0}); }},
        {"the wheel moves itself", [&] { wheel.set_localPosition({-0.8f, -0.1f, 1.4f}); }},
        {"the wheel turns itself", [&] { wheel.set_localRotation(Quaternion::Euler(40, 0, 0)); }},
        {"the wheel goes under another parent", [&] { wheel.SetParent(&other, false); }},
        {"that parent moves", [&] { other.set_position({-51, 4, 7}); }},
        {"the wheel's old parent moves (no effect)", [&] { car.set_position({9, 9, 9}); }},
        {"the wheel's parent goes under the car", [&] { other.SetParent(&car, true); }},
        {"the car moves again", [&] { car.set_position({2, 0, 2}); }},
        {"the wheel is detached", [&] { wheel.SetParent(nullptr, true); }},
        {"the wheel back on the car keeping its local values", [&] { wheel.SetParent(&car, false); }},
        {"the root turns again", [&] { root.set_rotation(Quaternion::Euler(0, -120, 3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Read first, so each change meets kept values.
        (void)wheel.localToWorldMatrix();
        (void)wheel.worldToLocalMatrix();
        (void)wheel.rotation();
        c.apply();
        // Worked out after the change from the local values then stored. This checks that kept
        // world values agree with the local ones, not that a world setter reached the pose it was
        // given.
        const Matrix4x4 expected = Fresh(wheel);
        ExpectSameMatrix(wheel.localToWorldMatrix(), expected);
        // Equality to the bit can be asked here because the expected inverse comes from a matrix
        // that is itself bit-equal.
        ExpectSameMatrix(wheel.worldToLocalMatrix(), expected.inverse());
        const Quaternion q = wheel.rotation(), fq = FreshRotation(wheel);
        // Compared by component, so a quaternion with all signs flipped fails, though it stands
        // for the same rotation.
        EXPECT_EQ(q.x, fq.x);
        EXPECT_EQ(q.y, fq.y);
        EXPECT_EQ(q.z, fq.z);
        EXPECT_EQ(q.w, fq.w);
        // Transforming the origin leaves just the translation part of the matrix, which the
        // position must match exactly.
        const Vector3 p = wheel.position(), fp = expected.MultiplyPoint3x4(Vector3::zero);
        EXPECT_EQ(p.x, fp.x);
        EXPECT_EQ(p.y, fp.y);
        EXPECT_EQ(p.z, fp.z);
    }
}

} // namespace
