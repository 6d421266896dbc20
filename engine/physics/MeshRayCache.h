#pragma once
// Internal to engine/physics: rays into BVH triangle meshes that move little from one cast to
// the next (a wheel's, once a step; a ground look-up's under a car).
#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::detail {

// The leaves of one mesh's tree that meet a box around the last ray, kept so the next rays
// inside that box skip the walk down the tree. A ray through it (MeshRayCaches::Cast) hands
// the callback the same triangles, in the same order, as btBvhTriangleMeshShape::performRaycast:
// of the kept leaves, those whose boxes pass the walk's own two tests (quantized boxes, then the
// ray through the box). A leaf passes only where all its parents do (their boxes hold its box),
// so the walk reaches exactly these, in the order of the node array. The list belongs to one
// shape (its tag) and to the box, in the mesh's frame: a moved or turned mesh moves the ray out
// of the box, a rebuilt one carries a new tag (the world never changes a mesh shape in place:
// any edit, scale included, builds a new one). Each triangle gets
// btTriangleRaycastCallback::processTriangle's own arithmetic, with what depends only on the
// triangle worked out once (a subclass's processTriangle is not called; its reportHit is).
// The leaves themselves are kept once per mesh, in a table every cache of that mesh points
// into: the four wheels of a car, and the cars near each other, read one copy of the road's
// triangles instead of one each. A cache starts on a cache line of its own: what a ray asks of
// it first (Holds, then where the leaves are) is then one line.
class alignas(64) MeshRayCache {
public:
    // Whether the list is this shape's and its box holds the box from lo to hi.
    bool Holds(int tag, const btVector3& lo, const btVector3& hi) const {
        return tag_ != 0 && tag_ == tag && lo_[0] <= lo.x() && lo_[1] <= lo.y() && lo_[2] <= lo.z() &&
               hi.x() <= hi_[0] && hi.y() <= hi_[1] && hi.z() <= hi_[2];
    }

    // A shape's tag for the caches (set on first sight in its user index).
    static int TagOf(btCollisionShape& shape);

    // How far the box reaches past the ray that filled it, in the mesh's units, and the most
    // leaves a list keeps.
    static constexpr btScalar kRoom = 2;
    static constexpr size_t kMostLeaves = 512;
    // How many leaves a mesh's shared table holds before the next fill starts a fresh one (the
    // old one lives on while a cache still points into it).
    static constexpr size_t kMostShared = 16384;

private:
    // Two cache lines, in the order a ray reads them: every kept leaf's first (its boxes and
    // plane), the second only where the ray crosses the triangle's plane. Of processTriangle:
    // the unnormalized normal, the plane's offset along it and the edge tolerance (the unit
    // normal is worked out on a hit, as processTriangle does).
    struct alignas(64) Leaf {
        unsigned short lo[3], hi[3]; // quantized box
        btScalar offset = 0;
        btVector3 bounds[2]; // the box as the walk unquantizes it
        btVector3 normal;
        btScalar tolerance = 0;
        int part = 0, triangle = 0;
        btVector3 corners[3]; // scaled, as the walk hands them on
    };
    static_assert(sizeof(Leaf) == 128);
    // The leaves of one mesh (its tag) that some cache has kept, each once, by its node's place
    // in the tree; a leaf never moves once made (a deque), so caches keep pointers to it.
    struct Table {
        int tag = 0;
        std::deque<Leaf> leaves;
        std::unordered_map<int, const Leaf*> byNode;
    };
    // The mesh's table, shared with every cache that uses it (a new one when it has none or
    // the one it has is full).
    static std::shared_ptr<Table> TableOf(int tag);
    friend class MeshRayCaches;
    bool Fill(btBvhTriangleMeshShape& mesh, const btVector3& lo, const btVector3& hi);
    static void Hit(const Leaf& leaf, btTriangleRaycastCallback& callback);

    // The kept leaves, into table_, in the tree's order: a few on this first line (the ground
    // under a wheel is often one or two big triangles), more in `many_`.
    const Leaf* const* begin() const { return count_ <= kFew ? few_ : many_.data(); }
    const Leaf* const* end() const { return begin() + count_; }

    static constexpr uint32_t kFew = 4;
    int tag_ = 0; // none
    uint32_t count_ = 0;
    btScalar lo_[3] = {0, 0, 0}, hi_[3] = {0, 0, 0};
    const Leaf* few_[kFew] = {};
    std::vector<const Leaf*> many_;
    std::shared_ptr<Table> table_;
};

// A few caches for the rays of one caster (a wheel's, or the queries'): a ray goes through the
// cache that holds it, else through the next one in turn, filled anew.
class MeshRayCaches {
public:
    explicit MeshRayCaches(size_t size = 4) : size_(size) {}
    // The callback's ray (m_from to m_to, in the mesh's frame). A ray too long across for a
    // small list (more than one side of its box past twice the room), or one whose box holds
    // too many leaves, takes Bullet's walk instead.
    void Cast(btBvhTriangleMeshShape& mesh, btTriangleRaycastCallback& callback);

private:
    size_t size_;
    std::vector<MeshRayCache> caches_;
    size_t last_ = 0; // the one used last
    size_t next_ = 0; // the one to fill anew next, once all are in use
};

} // namespace engine::detail
