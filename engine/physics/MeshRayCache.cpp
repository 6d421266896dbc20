/*
 * Casts rays into a triangle mesh by testing a kept list of the leaves near an earlier ray, so
 * that most casts need no walk down the tree. Cast looks for a cache whose box holds the ray, lets
 * Fill build one from the node array when none does, filters the leaves by their boxes and passes
 * the rest to Hit, which reports to the callback. The lists point into tables found by shape tag,
 * which the caches keep alive together. The tag counter and the map of tables are shared by all
 * caches.
 */
#include "engine/physics/MeshRayCache.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

// The last tag given out. 0 is never given, because a cache whose tag is 0 holds nothing.
int gNextTag = 0;

bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// The triangle of a leaf as the walk's node call-back reads it from the mesh.
void ReadTriangle(const btStridingMeshInterface& mesh, int part, int triangle, btVector3 corners[3]) {
    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int vertexCount = 0, stride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType type = PHY_FLOAT, indexType = PHY_INTEGER;
    // The corners are copied out between this lock and the unlock at the end, so the result does
    // not point into the mesh.
    mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, type, stride, &indices, indexStride, faces,
                                          indexType, part);
    const auto* index = reinterpret_cast<const unsigned int*>(indices + triangle * indexStride);
    const btVector3& scale = mesh.getScaling();
    for (int j = 2; j >= 0; --j) {
        // A PHY_SHORT mesh has the same row read as 16-bit indices, so j steps two bytes instead
        // of four.
        const int i = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(index)[j]
                                             : static_cast<int>(index[j]);
        if (type == PHY_FLOAT) {
            const auto* v = reinterpret_cast<const float*>(vertices + i * stride);
            corners[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
        } else {
            const auto* v = reinterpret_cast<const double*>(vertices + i * stride);
            corners[j] = btVector3(btScalar(v[0]) * scale.getX(), btScalar(v[1]) * scale.getY(),
                                   btScalar(v[2]) * scale.getZ());
        }
    }
    mesh.unLockReadOnlyVertexBase(part);
}

} // namespace

std::shared_ptr<MeshRayCache::Table> MeshRayCache::TableOf(int tag) {
    // Weak: a table goes with the last cache that points into it (a mesh replaced takes a new tag).
    static std::unordered_map<int, std::weak_ptr<Table>> tables;
    std::weak_ptr<Table>& kept = tables[tag];
    std::shared_ptr<Table> table = kept.lock();
    // A full table is not handed out again: the new one takes its place in the map, and the old
    // one lives as long as a cache holds it.
    if (table && table->leaves.size() < kMostShared) return table;
    // This may erase the very entry `kept` refers to, so the tag is looked up afresh below instead
    // of writing through the reference.
    std::erase_if(tables, [](const auto& entry) { return entry.second.expired(); });
    table = std::make_shared<Table>();
    table->tag = tag;
    tables[tag] = table;
    return table;
}

int MeshRayCache::TagOf(btCollisionShape& shape) {
    // Bullet starts the user index at -1, so anything not above 0 counts as untagged. A positive
    // index set elsewhere would be taken for a tag.
    if (shape.getUserIndex() <= 0) {
        gNextTag = gNextTag == std::numeric_limits<int>::max() ? 1 : gNextTag + 1;
        shape.setUserIndex(gNextTag);
    }
    return shape.getUserIndex();
}

// btTriangleRaycastCallback::processTriangle on a kept triangle.
[[gnu::always_inline]] inline void MeshRayCache::Hit(const Leaf& leaf, btTriangleRaycastCallback& callback) {
    const btVector3& from = callback.m_from;
    const btVector3& to = callback.m_to;
    btScalar distA = leaf.normal.dot(from);
    distA -= leaf.offset;
    btScalar distB = leaf.normal.dot(to);
    distB -= leaf.offset;
    if (distA * distB >= btScalar(0)) return; // both ends on one side
    if ((callback.m_flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && distA <= btScalar(0)) return;
    // The signs differ here, so the divisor is not zero, and distance is the fraction of the way
    // along the ray: distA 3 and distB -1 give 3 / 4 = 0.75.
    const btScalar projected = distA - distB;
    const btScalar distance = distA / projected;
    // Negated, like the edge tests below, so that a NaN is dropped too. A hit exactly as far as
    // the current fraction is also dropped.
    if (!(distance < callback.m_hitFraction)) return;
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    const btVector3 v0p = leaf.corners[0] - point;
    const btVector3 v1p = leaf.corners[1] - point;
    if (!(btScalar(v0p.cross(v1p).dot(leaf.normal)) >= leaf.tolerance)) return;
    const btVector3 v2p = leaf.corners[2] - point;
    if (!(btScalar(v1p.cross(v2p).dot(leaf.normal)) >= leaf.tolerance)) return;
    if (!(btScalar(v2p.cross(v0p).dot(leaf.normal)) >= leaf.tolerance)) return;
    btVector3 unit = leaf.normal;
    if (leaf.normal.length2() > 0) unit.normalize();
    const bool flip = (callback.m_flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 && distA <= btScalar(0);
    // The normal is turned towards the ray's start unless the flag forbids it. What reportHit
    // returns becomes the limit for the leaves that follow, so the callback decides whether
    // farther hits still count.
    callback.m_hitFraction = callback.reportHit(flip ? -unit : unit, distance, leaf.part, leaf.triangle);
}

bool MeshRayCache::Fill(btBvhTriangleMeshShape& mesh, const btVector3& lo, const btVector3& hi) {
    // The tag is cleared first and set again only at the very end, so a fill that gives up leaves
    // a cache that matches no ray.
    tag_ = 0;
    count_ = 0;
    many_.clear();
    btOptimizedBvh* bvh = mesh.getOptimizedBvh();
    if (!bvh || !bvh->isQuantized() || !mesh.getMeshInterface()) return false;
    const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return false;
    unsigned short qlo[3], qhi[3];
    // The last argument tells which end is meant: the low corner rounds down and the high one up,
    // so rounding cannot lose a leaf at the border.
    bvh->quantizeWithClamp(qlo, lo, 0);
    bvh->quantizeWithClamp(qhi, hi, 1);
    // The tree's own order: a stackless walk over the node array, by the quantized boxes.
    const int tag = TagOf(mesh);
    // Letting go of the old table may free its leaves, which is why the list was emptied above.
    // Fullness is checked only here, so a table can pass the limit by one fill: 16383 + 512 =
    // 16895 leaves.
    if (!table_ || table_->tag != tag || table_->leaves.size() >= kMostShared) table_ = TableOf(tag);
    Table& table = *table_;
    // A leaf keeps its triangle where an inner node keeps its escape index, so a tree that is a
    // single leaf needs its end given by hand.
    const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    for (int i = 0; i < end;) {
        const btQuantizedBvhNode& n = nodes[i];
        const bool meets = testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, n.m_quantizedAabbMin, n.m_quantizedAabbMax);
        if (!n.isLeafNode()) {
            // A miss jumps over the whole subtree: an escape index of 7 at node 3 leads to node
            // 10. A hit goes on to the first child, which is the next node.
            i += meets ? 1 : n.getEscapeIndex();
            continue;
        }
        const int node = i++;
        if (!meets) continue;
        // The 513th leaf that meets the box ends the attempt. Leaves already added stay in the
        // table for other fills.
        if (many_.size() == kMostLeaves) {
            many_.clear();
            return false;
        }
        auto [kept, fresh] = table.byNode.try_emplace(node, nullptr);
        if (!fresh) {
            many_.push_back(kept->second);
            continue;
        }
        Leaf& leaf = table.leaves.emplace_back();
        kept->second = &leaf;
        many_.push_back(&leaf);
        for (int k = 0; k < 3; ++k) {
            leaf.lo[k] = n.m_quantizedAabbMin[k];
            leaf.hi[k] = n.m_quantizedAabbMax[k];
        }
        leaf.bounds[0] = bvh->unQuantize(leaf.lo);
        leaf.bounds[1] = bvh->unQuantize(leaf.hi);
        leaf.part = n.getPartId();
        leaf.triangle = n.getTriangleIndex();
        ReadTriangle(*mesh.getMeshInterface(), leaf.part, leaf.triangle, leaf.corners);
        const btVector3 v10 = leaf.corners[1] - leaf.corners[0];
        const btVector3 v20 = leaf.corners[2] - leaf.corners[0];
        leaf.normal = v10.cross(v20);
        leaf.offset = leaf.corners[0].dot(leaf.normal);
        // Slightly below zero, so a point just off an edge still counts as inside. It grows with
        // the triangle as the edge products do: legs of 1 and 2 at a right angle give a squared
        // normal of 4 and a tolerance of -0.0004.
        leaf.tolerance = leaf.normal.length2();
        leaf.tolerance *= btScalar(-0.0001);
    }
    count_ = static_cast<uint32_t>(many_.size());
    // begin() reads few_ whenever the count is at most 4, so the short list has to be copied there
    // although many_ holds it too.
    if (count_ <= kFew) std::copy(many_.begin(), many_.end(), few_);
    for (int k = 0; k < 3; ++k) {
        lo_[k] = lo[k];
        hi_[k] = hi[k];
    }
    tag_ = tag;
    return true;
}

void MeshRayCaches::Cast(btBvhTriangleMeshShape& mesh, btTriangleRaycastCallback& callback) {
    const btVector3& from = callback.m_from;
    const btVector3& to = callback.m_to;
    btVector3 rayLo = from, rayHi = from;
    rayLo.setMin(to);
    rayHi.setMax(to);
    const int tag = MeshRayCache::TagOf(mesh);
    // The last one used first: a wheel's next ray is mostly in it.
    size_t use = last_;
    bool held = use < caches_.size() && caches_[use].Holds(tag, rayLo, rayHi);
    for (size_t i = 0; i < caches_.size() && !held; ++i)
        if (caches_[i].Holds(tag, rayLo, rayHi)) {
            use = i;
            held = true;
        }
    // Bullet's own walk for what the copy of its set-up below does not cover (a ray too short to
    // have a direction, or not finite), and for what is not worth keeping or cannot be kept (a
    // ray long on two sides, a tree that is not quantized or has too many leaves near the ray).
    btVector3 dir = to - from;
    // The limit is on the squared length, so it stands for a ray shorter than 1e-6.
    if (!Finite(from) || !Finite(to) || dir.length2() < btScalar(1e-12)) {
        mesh.performRaycast(&callback, from, to);
        return;
    }
    if (!held) {
        const btVector3 across = rayHi - rayLo;
        const btScalar wide = 2 * MeshRayCache::kRoom;
        // Each comparison adds 0 or 1. With a limit of 4, a box of 50 by 1 by 1 is kept, while one
        // of 5 by 1 by 6 goes to Bullet.
        if ((across.x() > wide) + (across.y() > wide) + (across.z() > wide) > 1) {
            mesh.performRaycast(&callback, from, to);
            return;
        }
        if (caches_.size() < size_) {
            use = caches_.size();
            caches_.emplace_back();
        } else {
            use = next_;
            next_ = (next_ + 1) % size_;
        }
        const btVector3 room(MeshRayCache::kRoom, MeshRayCache::kRoom, MeshRayCache::kRoom);
        // The box is filled with room on every side, so later rays that move less than that still
        // fit. On failure last_ stays as it was.
        if (!caches_[use].Fill(mesh, rayLo - room, rayHi + room)) {
            mesh.performRaycast(&callback, from, to);
            return;
        }
    }
    last_ = use;
    // The walk's set-up for this ray (btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay).
    dir.normalize();
    // The length of the ray, which must be taken before dir is turned into reciprocals below. A
    // ray of (0, -4, 0) gives 4, then a dir of (large, -1, large) and signs 0, 1, 0.
    const btScalar lambdaMax = dir.dot(to - from);
    for (int i = 0; i < 3; ++i) dir[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    const unsigned int sign[3] = {dir[0] < 0, dir[1] < 0, dir[2] < 0};
    unsigned short qlo[3], qhi[3];
    const btOptimizedBvh& bvh = *mesh.getOptimizedBvh();
    bvh.quantizeWithClamp(qlo, rayLo, 0);
    bvh.quantizeWithClamp(qhi, rayHi, 1);
    // lambdaMax is not shortened after a hit, so leaves behind it still pass the box tests and are
    // turned away in Hit by the hit fraction.
    for (const MeshRayCache::Leaf* leaf : caches_[use]) {
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, leaf->lo, leaf->hi)) continue;
        btScalar param = 1;
        if (!btRayAabb2(from, dir, sign, leaf->bounds, param, 0, lambdaMax)) continue;
        MeshRayCache::Hit(*leaf, callback);
    }
}

} // namespace engine::detail
