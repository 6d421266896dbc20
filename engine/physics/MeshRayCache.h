#pragma once
// Internal to engine/physics: rays into BVH triangle meshes that move little from one cast to
// the next (a wheel's, once a step).
#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cstddef>
#include <vector>

namespace engine::detail {

// The leaves of one mesh's tree that meet a box around the last ray, kept so the next rays
// inside that box skip the walk down the tree. Cast hands the callback the same triangles, in
// the same order, as btBvhTriangleMeshShape::performRaycast: of the kept leaves, those whose
// boxes pass the walk's own two tests (quantized boxes, then the ray through the box). A leaf
// passes only where all its parents do (their boxes hold its box), so the walk reaches exactly
// these, in the order of the node array. The list belongs to one shape (its tag) and to the
// box, in the mesh's frame: a moved or turned mesh moves the ray out of the box, a rebuilt one
// carries a new tag. Each triangle gets btTriangleRaycastCallback::processTriangle's own
// arithmetic, with what depends only on the triangle worked out once (a subclass's
// processTriangle is not called; its reportHit is).
class MeshRayCache {
public:
    // The callback's ray (m_from to m_to, in the mesh's frame).
    void Cast(btBvhTriangleMeshShape& mesh, btTriangleRaycastCallback& callback);

    // A shape's tag for the caches (set on first sight in its user index).
    static int TagOf(btCollisionShape& shape);
    int tag() const { return tag_; }

    // How far the box reaches past the ray that filled it, in the mesh's units.
    static constexpr btScalar kRoom = 2;

private:
    struct Leaf {
        unsigned short lo[3], hi[3]; // quantized box
        btVector3 bounds[2];         // the box as the walk unquantizes it
        int part = 0, triangle = 0;
        btVector3 corners[3];        // scaled, as the walk hands them on
        // Of processTriangle: the unnormalized normal, the plane's offset along it, the edge
        // tolerance, and the unit normal.
        btVector3 normal, unit;
        btScalar offset = 0, tolerance = 0;
    };
    bool Fill(btBvhTriangleMeshShape& mesh, const btVector3& lo, const btVector3& hi);
    static void Hit(const Leaf& leaf, btTriangleRaycastCallback& callback);

    int tag_ = 0; // none
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    std::vector<Leaf> leaves_;
};

// One ray's caches (a wheel's), one per mesh it meets, the oldest given up past a few.
class MeshRayCaches {
public:
    MeshRayCache& For(btCollisionShape& mesh);

private:
    static constexpr size_t kMeshes = 4;
    std::vector<MeshRayCache> caches_;
    size_t next_ = 0; // the one to give up next
};

} // namespace engine::detail
