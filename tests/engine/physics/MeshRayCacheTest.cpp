#include "engine/physics/MeshRayCache.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/math/Mathf.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using engine::detail::MeshRayCache;
using engine::detail::MeshRayCaches;

namespace {

// ---- The cache against Bullet's own walk, ray by ray ----------------------------------------

// Every hit a ray callback is told of (normal, fraction, triangle, in order), and the nearest
// one it ends with.
struct Recorder : btTriangleRaycastCallback {
    std::vector<float> seen;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    Recorder(const btVector3& from, const btVector3& to, unsigned int flags)
        : btTriangleRaycastCallback(from, to, flags) {}
    btScalar reportHit(const btVector3& n, btScalar f, int part, int index) override {
        seen.insert(seen.end(), {n.x(), n.y(), n.z(), f, static_cast<float>(part), static_cast<float>(index)});
        if (f > fraction) return fraction;
        fraction = f;
        normal = n;
        triangle = index;
        return f;
    }
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A Bullet triangle mesh built the way the physics world builds a static mesh collider.
struct Mesh {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    void Build() {
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    }
};

// The bench's road: two triangles 40 km on a side.
Mesh FlatRoad() {
    Mesh m;
    m.vertices = {-20000, 0, -20000, -20000, 0, 20000, 20000, 0, 20000, 20000, 0, -20000};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.Build();
    return m;
}

// A bumpy grid of `cells` x `cells` squares of 1.5 m (two triangles each) around the origin.
constexpr int kCells = 32;
constexpr float kCell = 1.5f;
float GridX(int i) { return (static_cast<float>(i) - kCells / 2) * kCell; }

// A square grid of `cells` x `cells` squares `cell` wide around the origin, each corner at a
// random height within half a metre.
Mesh RandomGrid(int cells, float cell, unsigned seed) {
    Mesh m;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> height(-0.5f, 0.5f);
    auto at = [&](int i) { return (static_cast<float>(i) - cells / 2) * cell; };
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) m.vertices.insert(m.vertices.end(), {at(i), height(rng), at(j)});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    m.Build();
    return m;
}

Mesh BumpyGrid() { return RandomGrid(kCells, kCell, 7); }

// One ray from the cache and one from Bullet's walk: the same hits in the same order and the
// same nearest one, to the bit.
::testing::AssertionResult SameAsBullet(Mesh& mesh, MeshRayCaches& cache, const btVector3& from, const btVector3& to,
                                        unsigned int flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest) {
    Recorder mine(from, to, flags), bullet(from, to, flags);
    cache.Cast(*mesh.shape, mine);
    mesh.shape->performRaycast(&bullet, from, to);
    if (SameBits(mine.seen, bullet.seen) && std::memcmp(&mine.fraction, &bullet.fraction, sizeof(btScalar)) == 0 &&
        std::memcmp(&mine.normal, &bullet.normal, sizeof(btVector3)) == 0 && mine.triangle == bullet.triangle)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ray (" << from.x() << ", " << from.y() << ", " << from.z() << ") to ("
                                         << to.x() << ", " << to.y() << ", " << to.z() << "): " << mine.seen.size()
                                         << " vs " << bullet.seen.size() << " values, triangle " << mine.triangle
                                         << " vs " << bullet.triangle;
}

// The ray of a wheel driving over the mesh, in the mesh's frame: the mesh is put somewhere
// else and turned every so often, as a moving platform would be.
struct Drive {
    std::mt19937 rng;
    btTransform mesh = btTransform::getIdentity();
    btVector3 at{0, 0.5f, 0}, velocity{0.3f, 0, 0.2f};
    explicit Drive(unsigned seed) : rng(seed) {}
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    void Next(btVector3& from, btVector3& to, float reach) {
        if (Uniform(0, 1) < 0.01f) {
            mesh.setOrigin(btVector3(Uniform(-2, 2), Uniform(-0.3f, 0.3f), Uniform(-2, 2)));
            mesh.setRotation(btQuaternion(btVector3(Uniform(-0.1f, 0.1f), 1, Uniform(-0.1f, 0.1f)).normalized(),
                                          Uniform(-3, 3)));
        }
        velocity += btVector3(Uniform(-0.1f, 0.1f), 0, Uniform(-0.1f, 0.1f));
        velocity.setY(0);
        if (velocity.length() > 1.5f) velocity *= 1.5f / velocity.length();
        at += velocity;
        for (int k : {0, 2})
            if (std::fabs(at[k]) > reach) {
                at[k] = std::copysign(reach, at[k]);
                velocity[k] = -velocity[k];
            }
        at.setY(Uniform(-0.2f, 0.9f));
        const btVector3 down = btVector3(Uniform(-0.05f, 0.05f), -1, Uniform(-0.05f, 0.05f)).normalized();
        const btTransform toLocal = mesh.inverse();
        from = toLocal * at;
        to = toLocal * (at + down * Uniform(0.2f, 1.2f));
    }
};

TEST(MeshRayCache_, MatchesBulletsWalkToTheBit) {
    struct Case {
        const char* mesh;
        Mesh (*make)();
        float reach; // how far from the middle the rays go
    };
    const Case cases[] = {{"flat road", FlatRoad, 60}, {"bumpy grid", BumpyGrid, kCells * kCell / 2 + 3}};
    for (const Case& c : cases) {
        Mesh mesh = c.make();
        MeshRayCaches cache;
        Drive drive(11);
        std::mt19937 rng(23);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        btVector3 from, to;
        for (int n = 0; n < 500000; ++n) {
            // Mostly a wheel's short rays down, now and then any ray at all.
            if (n % 8 != 7) {
                drive.Next(from, to, c.reach);
            } else {
                from = btVector3(uniform(-c.reach, c.reach), uniform(-5, 5), uniform(-c.reach, c.reach));
                const btVector3 dir =
                    btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized() * uniform(0.01f, n % 16 == 7 ? 60.f : 5.f); // mostly short enough to be kept
                to = from + dir;
            }
            // The wheels' flags, and the others a triangle ray can carry.
            const unsigned int flags[] = {btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest,
                                          btTriangleRaycastCallback::kF_FilterBackfaces,
                                          btTriangleRaycastCallback::kF_KeepUnflippedNormal, 0};
            ASSERT_TRUE(SameAsBullet(mesh, cache, from, to, flags[n / 8 % 4])) << c.mesh << ", ray " << n;
        }
    }
}

TEST(MeshRayCache_, RaysOfManyCallersThroughOneSetMatchBullet) {
    // The queries' set: the rays of several cars, taken in turn, and each car's long ray down
    // from high above (a ground look-up), as on a race.
    Mesh mesh = BumpyGrid();
    MeshRayCaches queries(16);
    std::vector<Drive> cars;
    for (unsigned i = 0; i < 6; ++i) cars.emplace_back(100 + i);
    btVector3 from, to;
    for (int n = 0; n < 100000; ++n) {
        Drive& car = cars[n % cars.size()];
        car.Next(from, to, kCells * kCell / 2 + 3);
        if (n / cars.size() % 2) {
            from.setY(from.y() + 200);
            to = from - btVector3(0, 400, 0);
        }
        ASSERT_TRUE(SameAsBullet(mesh, queries, from, to)) << "ray " << n;
    }
}

TEST(MeshRayCache_, MatchesBulletOnSharedEdgesAndCornersAndAtTheBoxEdge) {
    // Rays straight down through the grid's vertices and the middles of its edges (where two
    // or more triangles claim the hit and the later one must win a tie), and rays that end
    // exactly on the kept box's faces or a float step past them.
    Mesh mesh = BumpyGrid();
    MeshRayCaches cache(1);
    const float room = MeshRayCache::kRoom;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
            for (const auto& [dx, dz] : {std::pair{0.f, 0.f}, {0.5f, 0.f}, {0.f, 0.5f}, {0.5f, 0.5f}}) {
                const float x = GridX(i) + dx * kCell, z = GridX(j) + dz * kCell;
                const btVector3 from(x, 1, z), to(x, -1, z);
                ASSERT_TRUE(SameAsBullet(mesh, cache, from, to)) << i << ", " << j;
                for (int axis : {0, 2})
                    for (float side : {-room, room})
                        for (float past : {0.f, 1.f}) {
                            btVector3 f = from, t = to;
                            f[axis] += side;
                            t[axis] += side;
                            if (past != 0) {
                                f[axis] = std::nextafter(f[axis], side * 1e9f);
                                t[axis] = std::nextafter(t[axis], side * 1e9f);
                            }
                            ASSERT_TRUE(SameAsBullet(mesh, cache, from, to)) << i << ", " << j;
                            ASSERT_TRUE(SameAsBullet(mesh, cache, f, t)) << i << ", " << j << " moved " << side;
                        }
            }
}

TEST(MeshRayCache_, AReplacedMeshIsReadAgain) {
    // A mesh built anew (whatever address it lands at) is not answered from the old one's
    // triangles, and a cache follows each mesh of a ray.
    MeshRayCaches cache(1);
    const btVector3 from(1, 2, 1), to(1, -2, 1);
    for (float height : {0.f, 0.5f, -0.25f}) {
        Mesh mesh = FlatRoad();
        for (size_t i = 1; i < mesh.vertices.size(); i += 3) mesh.vertices[i] = height;
        mesh.Build();
        Recorder mine(from, to, 0);
        cache.Cast(*mesh.shape, mine);
        EXPECT_FLOAT_EQ(mine.fraction, (2 - height) / 4) << height;
        EXPECT_TRUE(SameAsBullet(mesh, cache, from, to)) << height;
    }
}

TEST(MeshRayCache_, CachesSharingAMeshsLeavesMatchBullet) {
    // Every cache of a mesh points into one copy of its leaves: the four wheels of a few cars
    // over the same ground, each with caches of its own, in turn, each ray as Bullet's walk
    // answers it; the ground rebuilt now and then at other heights while the caches still
    // point into the old one's leaves.
    struct Case {
        const char* ground;
        Mesh (*make)();
        float reach;
    };
    const Case cases[] = {{"flat road", FlatRoad, 60}, {"bumpy grid", BumpyGrid, kCells * kCell / 2 + 3}};
    const btVector3 wheelAt[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (const Case& c : cases) {
        Mesh mesh = c.make();
        std::vector<Drive> cars;
        std::vector<MeshRayCaches> wheels(3 * 4);
        for (unsigned i = 0; i < 3; ++i) cars.emplace_back(300 + i);
        btVector3 from, to;
        for (int n = 0; n < 20000; ++n) {
            if (n % 5000 == 4999) {
                for (size_t i = 1; i < mesh.vertices.size(); i += 3) mesh.vertices[i] += 0.25f;
                mesh.Build();
            }
            const size_t car = n % cars.size();
            cars[car].Next(from, to, c.reach);
            for (size_t w = 0; w < 4; ++w)
                ASSERT_TRUE(SameAsBullet(mesh, wheels[car * 4 + w], from + wheelAt[w], to + wheelAt[w]))
                    << c.ground << ", ray " << n << ", wheel " << w;
        }
    }
}

TEST(MeshRayCache_, GroundsOfBigAndSmallTrianglesMatchBullet) {
    // Bumpy grounds whose squares are about as wide as a cache's box, or wider: as the wheel
    // moves, its box holds anything from two triangles to a dozen, and a cache filled anew
    // goes from a short list to a long one and back.
    for (float cell : {3.f, 5.f, 9.f}) {
        constexpr int cells = 10;
        Mesh mesh = RandomGrid(cells, cell, 9);
        MeshRayCaches cache;
        Drive drive(41);
        btVector3 from, to;
        for (int n = 0; n < 20000; ++n) {
            drive.Next(from, to, cells * cell / 2 + 1);
            ASSERT_TRUE(SameAsBullet(mesh, cache, from, to)) << cell << " m squares, ray " << n;
        }
    }
}

TEST(MeshRayCache_, AGroundWithMoreLeavesThanOneTableHoldsMatchesBullet) {
    // Rays straight down over every cell of a grid with more triangles than a mesh's shared
    // table keeps, twice over (by then the caches point into more than one table).
    constexpr int cells = 96;
    static_assert(2 * cells * cells > MeshRayCache::kMostShared);
    Mesh mesh = RandomGrid(cells, kCell, 5);
    auto at = [](int i) { return (static_cast<float>(i) - cells / 2) * kCell; };
    MeshRayCaches left, right;
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const float x = at(i) + 0.3f * kCell, z = at(j) + 0.6f * kCell;
                ASSERT_TRUE(SameAsBullet(mesh, left, btVector3(x, 1, z), btVector3(x, -1, z))) << i << ", " << j;
                ASSERT_TRUE(SameAsBullet(mesh, right, btVector3(-x, 1, z), btVector3(-x, -1, z))) << i << ", " << j;
            }
}

// ---- Wheels on a mesh road that changes -------------------------------------------------------

class MeshRoadWheel_ : public PhysicsTest {
protected:
    // A kinematic cart with one wheel 0.8 m right of its middle, 0.9 m up; its ray reaches
    // down to y = -0.45.
    static WheelCollider* Cart() {
        GameObject* root = GameObject::Create("Cart");
        root->transform().set_position(Vector3(0, 0.9f, 0));
        root->AddComponent<BoxCollider>()->set_size(Vector3(1.8f, 0.2f, 4));
        root->AddComponent<Rigidbody>()->set_isKinematic(true);
        GameObject* w = GameObject::Create("Wheel");
        w->transform().SetParent(&root->transform(), false);
        w->transform().set_localPosition(Vector3(0.8f, 0, 0));
        auto* wheel = w->AddComponent<WheelCollider>();
        wheel->set_radius(0.35f);
        wheel->set_suspensionDistance(1);
        return wheel;
    }
    // A 20 m square road at height y, in its object's frame.
    static void Surface(MeshCollider* road, float y) {
        road->SetMesh({{-10, y, -10}, {-10, y, 10}, {10, y, 10}, {10, y, -10}}, {0, 1, 2, 0, 2, 3});
    }
    static GameObject* Road(const std::string& name, float y) {
        GameObject* go = GameObject::Create(name);
        Surface(go->AddComponent<MeshCollider>(), y);
        return go;
    }
};

TEST_F(MeshRoadWheel_, TheWheelAndARayFindTheRoadAgainAfterEachChange) {
    WheelCollider* wheel = Cart();
    GameObject* road = Road("Road", 0);
    GameObject* spare = nullptr;
    struct Case {
        const char* change;
        std::function<void()> apply;
        const char* under; // "" for nothing
        float height;      // of the ground under the wheel
    };
    const float tilt = 5 * Mathf::Deg2Rad;
    const Case cases[] = {
        {"as built", [] {}, "Road", 0},
        {"raised a little", [&] { road->transform().set_position(Vector3(0, 0.05f, 0)); }, "Road", 0.05f},
        {"turned about its length", [&] { road->transform().set_eulerAngles(Vector3(0, 0, 5)); }, "Road",
         0.05f + 0.8f * std::tan(tilt)},
        {"put back", [&] { road->transform().set_position(Vector3::zero); road->transform().set_rotation(Quaternion::identity); },
         "Road", 0},
        {"its mesh replaced", [&] { Surface(road->GetComponent<MeshCollider>(), 0.2f); }, "Road", 0.2f},
        {"scaled up", [&] { road->transform().set_localScale(Vector3(1, 2, 1)); }, "Road", 0.4f},
        {"switched off", [&] { road->GetComponent<MeshCollider>()->set_enabled(false); }, "", 0},
        {"switched on", [&] { road->GetComponent<MeshCollider>()->set_enabled(true); }, "Road", 0.4f},
        {"destroyed, another laid", [&] { DestroyImmediate(road); spare = Road("Spare", 0.1f); }, "Spare", 0.1f},
        {"that one destroyed", [&] { DestroyImmediate(spare); }, "", 0},
    };
    for (const Case& c : cases) {
        c.apply();
        Steps(1);
        WheelHit hit;
        const bool grounded = wheel->GetGroundHit(hit);
        EXPECT_EQ(grounded ? hit.collider->gameObject().name() : "", c.under) << c.change;
        if (grounded) EXPECT_NEAR(hit.point.y, c.height, 1e-4f) << c.change;
        // A query from far above, in front of the cart where the ground is as high, sees it too.
        RaycastHit down;
        const bool found = Physics::Raycast(Vector3(0.8f, 50, 5), Vector3::down, down);
        EXPECT_EQ(found ? down.collider->gameObject().name() : "", c.under) << c.change;
        if (found) EXPECT_NEAR(down.point.y, c.height, 1e-4f) << c.change;
    }
}

} // namespace
