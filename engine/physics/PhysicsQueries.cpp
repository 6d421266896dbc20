// Ray casts, sphere casts and sphere overlaps against the physics world.
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

using namespace detail;

namespace {

// Applied with std::min to the length the caller asks for, so a longer finite length is cut as
// well. It has to be finite: a hit's distance is a fraction times this length, and the end point
// is the origin plus direction times length.
constexpr double kMaxQueryDistance = 100000; // what an infinite query length means, m

// The objects whose boxes the ray crosses (Bullet's broadphase tree).
struct Candidates : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> objects;
    // Takes every object whose box is crossed without looking at filters; layers, triggers and
    // ignored pairs are judged later, per collider, in ForEachShape.
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct DVec {
    double x, y, z;
};
DVec D(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The ray in a shape's frame: origin and unit direction, in doubles.
void ToLocal(const btTransform& world, const btVector3& from, const btVector3& dir, DVec& o, DVec& d) {
    const btMatrix3x3& r = world.getBasis();
    // The difference is taken in doubles before any rotation, so a shape far from the world's
    // origin does not lose the small offset to rounding. The basis must be a pure rotation: then
    // its transpose is its inverse and d stays a unit vector, which makes RayBox's t a distance in
    // metres.
    const DVec rel{double(from.x()) - world.getOrigin().x(), double(from.y()) - world.getOrigin().y(),
                   double(from.z()) - world.getOrigin().z()};
    const DVec dd = D(dir);
    // Rᵀ v: the columns of R are the local axes.
    o = {r[0][0] * rel.x + r[1][0] * rel.y + r[2][0] * rel.z, r[0][1] * rel.x + r[1][1] * rel.y + r[2][1] * rel.z,
         r[0][2] * rel.x + r[1][2] * rel.y + r[2][2] * rel.z};
    d = {r[0][0] * dd.x + r[1][0] * dd.y + r[2][0] * dd.z, r[0][1] * dd.x + r[1][1] * dd.y + r[2][1] * dd.z,
         r[0][2] * dd.x + r[1][2] * dd.y + r[2][2] * dd.z};
}

// Where a ray from outside enters a box (slabs, in doubles: Bullet's convex ray cast loses
// precision on big boxes such as flat grounds).
bool RayBox(const btVector3& half, const btTransform& world, const btVector3& from, const btVector3& dir, double length,
            double& distance, btVector3& normal) {
    DVec o, d;
    ToLocal(world, from, dir, o, d);
    const double h[3] = {half.x(), half.y(), half.z()};
    const double oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    // The comparison includes the surface, so a ray that starts exactly on a face counts as inside
    // and reports nothing.
    if (std::fabs(oo[0]) <= h[0] && std::fabs(oo[1]) <= h[1] && std::fabs(oo[2]) <= h[2]) return false; // inside
    // The ray is inside the box between enter and leave, narrowed by one pair of faces at a time.
    // With half extents 1 at the origin, a ray from (-5, 0, 0) along +x and length 10, the x faces
    // give 4 and 6, y and z are parallel and pass, and the result is distance 4 with normal (-1,
    // 0, 0).
    double enter = 0, leave = length;
    int axis = -1;
    double side = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces never crosses them: it either lies between them all
        // along or misses the box. Dividing by such a component would give huge or undefined
        // values.
        if (std::fabs(dd[i]) < 1e-12) {
            if (std::fabs(oo[i]) > h[i]) return false;
            continue;
        }
        double t1 = (-h[i] - oo[i]) / dd[i];
        double t2 = (h[i] - oo[i]) / dd[i];
        if (t1 > t2) std::swap(t1, t2);
        // Strictly greater, so when two faces are entered at the same distance (an edge hit) the
        // lower axis gives the normal. The side is the one that faces the ray.
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = dd[i] > 0 ? -1 : 1;
        }
        leave = std::min(leave, t2);
        // Also turns down a box behind the start, whose leave is negative while enter is at least
        // 0, and a box beyond the length, whose enter exceeds leave.
        if (enter > leave) return false;
    }
    // No face was entered ahead of the start, as happens when a coordinate is NaN and every
    // comparison fails; local[axis] must not be reached with -1.
    if (axis < 0) return false;
    btVector3 local(0, 0, 0);
    local[axis] = static_cast<btScalar>(side);
    distance = enter;
    normal = world.getBasis() * local;
    return true;
}

// Where a ray from outside enters a sphere.
bool RaySphere(double radius, const btVector3& center, const btVector3& from, const btVector3& dir, double length,
               double& distance, btVector3& normal) {
    // Solves |f + d t|² = radius² for a unit d, which is t² + 2bt + c = 0. For radius 1 at the
    // origin, a ray from (-5, 0, 0) along +x has c = 24, b = -5 and disc = 1, so it enters at t =
    // 5 - 1 = 4.
    const DVec f{double(from.x()) - center.x(), double(from.y()) - center.y(), double(from.z()) - center.z()};
    const DVec d = D(dir);
    const double c = f.x * f.x + f.y * f.y + f.z * f.z - radius * radius;
    if (c <= 0) return false; // inside
    const double b = f.x * d.x + f.y * d.y + f.z * d.z;
    const double disc = b * b - c;
    // With the start outside (c > 0), a positive b means the ray moves away from the centre and
    // both roots lie behind it; a negative disc means its line misses the sphere.
    if (b > 0 || disc < 0) return false;
    const double t = -b - std::sqrt(disc);
    if (t < 0 || t > length) return false;
    distance = t;
    // f + d t is the hit point seen from the centre. Its length is the radius, so the division
    // leaves a unit normal.
    normal = btVector3(static_cast<btScalar>(f.x + d.x * t), static_cast<btScalar>(f.y + d.y * t),
                       static_cast<btScalar>(f.z + d.z * t)) /
             static_cast<btScalar>(radius);
    return true;
}

// Bullet's ray test against one shape (capsules, hulls, triangle meshes).
struct ShapeRay : btCollisionWorld::RayResultCallback {
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    bool normalInWorld = true;
    int triangle = -1;
    // Selects Bullet's GJK convex cast in place of its default sub-simplex cast. MeshRay passes
    // the same flag, and the two must stay alike to give matching answers.
    ShapeRay() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // An equal fraction is let through, so the last of several equal hits wins;
        // MeshRay::reportHit keeps the same rule.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = fraction = r.m_hitFraction;
        // hasHit() looks at this pointer, so without it RayShape would take every cast for a miss.
        m_collisionObject = r.m_collisionObject;
        normal = r.m_hitNormalLocal;
        normalInWorld = normalInWorldSpace;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// A ray against a BVH triangle mesh: what btCollisionWorld::rayTestSingle does for one (the ray
// in the mesh's frame, the tree walked, the nearest hit's normal turned back to the world), with
// the same flags and the same choice among equal hits as ShapeRay, without the probe shape and
// the dispatch on the shape's type it sets up for every ray (the wheels cast one per step).
struct MeshRay : btTriangleRaycastCallback {
    // A reference: the transform handed to RayMesh has to outlive the cast.
    const btMatrix3x3& basis;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    int triangle = -1;
    bool hit = false;
    MeshRay(const btVector3& from, const btVector3& to, const btMatrix3x3& toWorld)
        : btTriangleRaycastCallback(from, to, btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest),
          basis(toWorld) {}
    // The returned fraction becomes the callback's new limit, so triangles farther along are
    // skipped from then on. A turned-down hit returns the old limit, leaving the search as it was.
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int, int triangleIndex) override {
        if (hitFraction > fraction) return fraction;
        fraction = hitFraction;
        normal = basis * hitNormalLocal;
        triangle = triangleIndex;
        hit = true;
        return hitFraction;
    }
};

bool RayMesh(btBvhTriangleMeshShape& mesh, const btTransform& world, const btVector3& from,
             const btVector3& to, double length, MeshRayCaches* caches, RayFound& out) {
    // A rigid transform keeps lengths, so a fraction along the local ray is the same fraction
    // along the world ray: 0.2 of a 50 m ray is 10 m in either frame.
    const btTransform toLocal = world.inverse();
    const btVector3 localFrom = toLocal * from;
    const btVector3 localTo = toLocal * to;
    MeshRay cb(localFrom, localTo, world.getBasis());
    // With or without caches the hits come back through cb, so the code below does not depend on
    // which way was taken.
    if (caches) caches->Cast(mesh, cb);
    else mesh.performRaycast(&cb, localFrom, localTo);
    if (!cb.hit) return false;
    out.distance = cb.fraction * length;
    out.normal = cb.normal;
    out.triangle = cb.triangle;
    return true;
}

// Picks the test by shape type: boxes and spheres are solved here in doubles, BVH meshes go to
// RayMesh, and the rest go through Bullet's own single-object test. The transform is passed apart
// from the object because a compound child's differs from its body's. On a hit this fills distance
// and normal, but out.entry is left to the caller.
bool RayShape(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& world,
              const RaySpan& ray, bool concave, MeshRayCaches* caches, RayFound& out) {
    const btVector3& from = ray.from;
    const btVector3& dir = ray.dir;
    const btVector3& to = ray.to;
    const double length = ray.length;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        return RayBox(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), world, from, dir, length,
                      out.distance, out.normal);
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return RaySphere(static_cast<const btSphereShape*>(shape)->getRadius(), world.getOrigin(), from, dir, length,
                         out.distance, out.normal);
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return RayMesh(*const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(shape)), world,
                       from, to, length, caches, out);
    // Bullet takes the ray's ends as transforms; only their origins matter for a ray, so the
    // rotations stay identity.
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    ShapeRay cb;
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(object), shape, world, cb);
    if (!cb.hasHit()) return false;
    // A ray that starts inside a convex shape does not see it.
    if (cb.fraction <= 0 && !concave) return false;
    out.distance = cb.fraction * length;
    // Bullet may report the normal in the shape's frame or in the world's, as the callback's flag
    // says; callers get the world one either way.
    out.normal = cb.normalInWorld ? cb.normal : world.getBasis() * cb.normal;
    out.triangle = concave ? cb.triangle : -1;
    return true;
}

// How far the ray runs inside the box around everything, lo to hi (so an endless ray stays short).
bool ClipToWorld(const btVector3& lo, const btVector3& hi, const btVector3& from, const btVector3& dir, double& length) {
    // Narrows the span as RayBox does but shortens only the far end: the start stays at the
    // caller's origin, so distances are still measured from there. If everything lies within -50
    // to 50 on x, a 100000 m ray from the middle along +x is cut to 51 m, which keeps the float
    // fractions along it fine enough.
    double enter = 0, leave = length;
    for (int i = 0; i < 3; ++i) {
        // One metre of room on each side, so a collider lying right at the edge of the bounds is
        // not cut off.
        const double a = double(lo[i]) - 1, b = double(hi[i]) + 1;
        if (std::fabs(dir[i]) < 1e-12) {
            if (from[i] < a || from[i] > b) return false;
            continue;
        }
        double t1 = (a - from[i]) / dir[i], t2 = (b - from[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        // The ray misses the bounds or points away from them, so it can meet no collider and the
        // query ends here.
        if (enter > leave) return false;
    }
    length = leave;
    return true;
}

// What Accepts asks of a collider apart from the pairs ignored with `ignoring`.
bool LayerTriggerAndBodyPass(const QueryFilter& f, const ColliderEntry& e) {
    // The range check comes before the shift because shifting a 32-bit value by 32 or more, or by
    // a negative count, is undefined. With mask 8, layer 3 passes: 8 >> 3 & 1 is 1.
    if (e.layer < 0 || e.layer > 31 || !(f.layers >> e.layer & 1u)) return false;
    if (!f.triggers && e.trigger) return false;
    // A static collider has a null owner, so the null check on skipBody is what keeps it visible
    // when no body is to be skipped.
    return !(f.skipBody && e.owner == f.skipBody);
}

} // namespace

// The layer, trigger and body tests come first; the ignored pairs are looked up only for a
// collider that passed them, and only when the filter names both a collider and a matrix.
bool QueryFilter::Accepts(const ColliderEntry& e) const {
    if (!LayerTriggerAndBodyPass(*this, e)) return false;
    return !(ignoring && matrix && matrix->PairIgnored(ignoring, e.collider));
}

QueryFilter PhysicsWorld::Impl::Filter(int layerMask, QueryTriggerInteraction triggers) const {
    QueryFilter f;
    // AllLayers (-1) turns into 32 set bits.
    f.layers = static_cast<uint32_t>(layerMask);
    // Ignore matches neither condition and gives false. Only UseGlobal reads the world's setting.
    f.triggers = triggers == QueryTriggerInteraction::Collide ||
                 (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return f;
}

bool PhysicsWorld::Impl::PrepareRay(const Vector3& origin, const Vector3& direction, float maxLength,
                                    RaySpan& ray) const {
    btVector3 lo, hi;
    // The bounds are those of the broadphase as it stands, so the world must have been synced
    // first; a collider moved since then could lie outside them and be clipped away.
    broadphase->getBroadphaseAabb(lo, hi);
    return PrepareRay(origin, direction, maxLength, ray, lo, hi);
}

bool PhysicsWorld::Impl::PrepareRay(const Vector3& origin, const Vector3& direction, float maxLength, RaySpan& ray,
                                    const btVector3& worldLo, const btVector3& worldHi) const {
    const Vector3 unit = direction.normalized();
    // Written as !(maxLength > 0) so that NaN is refused along with zero and negative lengths.
    if (unit == Vector3::zero || !(maxLength > 0)) return false;
    ray.from = ToBt(origin);
    ray.dir = ToBt(unit);
    ray.length = std::min(static_cast<double>(maxLength), kMaxQueryDistance);
    // Has to come before ray.to is worked out, since it shortens ray.length and the fractions of
    // the mesh and convex tests run from ray.from to ray.to.
    if (!ClipToWorld(worldLo, worldHi, ray.from, ray.dir, ray.length)) return false;
    ray.to = ray.from + ray.dir * static_cast<btScalar>(ray.length);
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a large finite inverse in place of a division by zero. The sign
        // tells the box test which bound is met first: direction (0.6, 0, -0.8) gives signs 0, 0,
        // 1.
        ray.inverse[i] = ray.dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / ray.dir[i];
        ray.signs[i] = ray.inverse[i] < 0;
    }
    return true;
}

namespace {
// Calls f(entry, object, shape, world transform) for each collider of the objects that the
// filter accepts: the object's own, or each child of a body's compound (a child's transform is
// only worked out when it is accepted: a wheel's ray always crosses its own body's box).
template <class F>
void ForEachShape(const std::vector<const btCollisionObject*>& objects, const QueryFilter& filter, F&& f) {
    // The user index decides what the user pointer is cast to, so the two must be set together.
    // Objects with any other index are passed over. A body's triggers and triangle meshes are not
    // among its compound's children; they arrive as collider objects of their own.
    for (const btCollisionObject* o : objects) {
        if (o->getUserIndex() == kColliderObject) {
            auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
            if (e && filter.Accepts(*e)) f(e, o, o->getCollisionShape(), o->getWorldTransform());
        } else if (o->getUserIndex() == kBodyObject) {
            const auto* body = static_cast<const BodyEntry*>(o->getUserPointer());
            for (int i = 0; i < body->compound->getNumChildShapes(); ++i) {
                // children runs parallel to the compound's child shapes; an index past its end or
                // a null entry is skipped, not followed.
                ColliderEntry* e = i < static_cast<int>(body->children.size()) ? body->children[i] : nullptr;
                if (!e || !filter.Accepts(*e)) continue;
                f(e, o, body->compound->getChildShape(i), o->getWorldTransform() * body->compound->getChildTransform(i));
            }
        }
    }
}
} // namespace

bool PhysicsWorld::Impl::NearestAmong(const std::vector<const btCollisionObject*>& objects, const RaySpan& ray,
                                      const QueryFilter& filter, RayFound& best, MeshRayCaches* caches) const {
    // Equal distances: the earlier enabled collider, so the answer does not depend on the
    // order the objects come in.
    best = RayFound{};
    ForEachShape(objects, filter, [&](ColliderEntry* e, const btCollisionObject* object, const btCollisionShape* shape,
                                      const btTransform& where) {
        // A fresh record for each shape, so nothing from a failed or earlier test leaks into the
        // next hit.
        RayFound f;
        if (!RayShape(object, shape, where, ray, e->concave, caches, f)) return;
        f.entry = e;
        // With colliders of order 2 and 5 both hit at 4 m, order 2 wins whichever is tested first.
        if (!best.entry || f.distance < best.distance || (f.distance == best.distance && e->order < best.entry->order))
            best = f;
    });
    return best.entry != nullptr;
}

std::vector<RayFound> PhysicsWorld::Impl::Ray(const Vector3& origin, const Vector3& direction, float maxLength,
                                              const QueryFilter& filter, bool all) const {
    std::vector<RayFound> out;
    RaySpan ray;
    if (!PrepareRay(origin, direction, maxLength, ray)) return out;

    Candidates candidates;
    // Bullet's tree walk reads the inverse direction, the signs and the length from the callback,
    // so they must be filled in before rayTest. As the direction is a unit vector, m_lambda_max is
    // in metres.
    for (int i = 0; i < 3; ++i) {
        candidates.m_rayDirectionInverse[i] = ray.inverse[i];
        candidates.m_signs[i] = ray.signs[i];
    }
    candidates.m_lambda_max = static_cast<btScalar>(ray.length);
    broadphase->rayTest(ray.from, ray.to, candidates);

    // Without `all` the result holds one hit or none, which is how PhysicsWorld::Raycast reads it.
    if (!all) {
        RayFound best;
        if (NearestAmong(candidates.objects, ray, filter, best, &queryMeshRays)) out.push_back(best);
        return out;
    }
    // The nearest hit of each collider, keyed by enable order.
    std::map<uint64_t, RayFound> nearest;
    ForEachShape(candidates.objects, filter, [&](ColliderEntry* e, const btCollisionObject* object,
                                                 const btCollisionShape* shape, const btTransform& where) {
        RayFound f;
        if (!RayShape(object, shape, where, ray, e->concave, &queryMeshRays, f)) return;
        f.entry = e;
        // Keeps one record per collider, replaced only by a strictly nearer hit.
        auto it = nearest.find(e->order);
        if (it == nearest.end() || f.distance < it->second.distance) nearest[e->order] = f;
    });
    for (auto& [order, f] : nearest) out.push_back(f);
    // Nearest first; equal distances in enable order (the map's order, kept by a stable sort).
    std::stable_sort(out.begin(), out.end(),
                     [](const RayFound& a, const RayFound& b) { return a.distance < b.distance; });
    return out;
}

namespace {
// The objects whose boxes meet a box.
struct BoxCandidates : btBroadphaseAabbCallback {
    // Points at the caller's list, and must be set before aabbTest calls process.
    std::vector<const btCollisionObject*>* objects = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        objects->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};
} // namespace

// `which` picks the rays to cast. rays, filters and caches are indexed by its values, but found
// and hit by position: with which = {2, 5}, the answer for rays[2] goes to found[0] and that for
// rays[5] to found[1]. The rays must already have been through PrepareRay. rayGroup and rayCrossed
// are members reused as scratch, so two calls on one world must not overlap.
void PhysicsWorld::Impl::NearestOfRays(const RaySpan* rays, const QueryFilter* filters, MeshRayCaches* caches,
                                       const size_t* which, size_t count, RayFound* found, bool* hit) {
    // With no rays, which[0] below would read past the end and the box around them would be inside
    // out.
    if (count == 0) return;
    // One look into the broadphase for the box around all the rays (with a little room, so
    // rounding at the ends loses nothing), then each ray keeps the objects whose broadphase
    // boxes it crosses, by the test the broadphase's own ray walk makes.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (size_t k = 0; k < count; ++k) {
        const RaySpan& ray = rays[which[k]];
        lo.setMin(ray.from);
        lo.setMin(ray.to);
        hi.setMax(ray.from);
        hi.setMax(ray.to);
    }
    const btVector3 room(1e-2f, 1e-2f, 1e-2f);
    rayGroup.clear();
    BoxCandidates box;
    box.objects = &rayGroup;
    broadphase->aabbTest(lo - room, hi + room, box);
    // Rays that agree on layers, triggers and the body they skip (a body's wheels) drop at once
    // the objects none of whose colliders pass those (the wheels' own body and its satellites):
    // NearestAmong would turn them down for every ray anyway.
    const QueryFilter& first = filters[which[0]];
    bool shared = true;
    for (size_t k = 1; k < count && shared; ++k) {
        const QueryFilter& f = filters[which[k]];
        // `ignoring` need not agree: the early drop does not look at ignored pairs, and
        // NearestAmong applies each ray's full filter later.
        shared = f.layers == first.layers && f.triggers == first.triggers && f.skipBody == first.skipBody;
    }
    if (shared) {
        std::erase_if(rayGroup, [&](const btCollisionObject* o) {
            // A collider object without an entry has nothing to report, and goes before
            // AnyCollider is asked about it.
            if (o->getUserIndex() == kColliderObject && !o->getUserPointer()) return true;
            return !AnyCollider(o, [&](const ColliderEntry& e) { return LayerTriggerAndBodyPass(first, e); });
        });
    }
    for (size_t k = 0; k < count; ++k) {
        const size_t i = which[k];
        const RaySpan& ray = rays[i];
        rayCrossed.clear();
        for (const btCollisionObject* o : rayGroup) {
            // Holds only while the broadphase is a btDbvtBroadphase, whose proxies carry their
            // tree leaf; another broadphase would make this cast invalid.
            const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
            const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
            btScalar tmin = 1;
            if (btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, tmin, 0, static_cast<btScalar>(ray.length)))
                rayCrossed.push_back(o);
        }
        // The cache goes by the ray's own index i, not by k, so a ray keeps the same cache
        // whichever others are cast with it.
        hit[k] = NearestAmong(rayCrossed, ray, filters[i], found[k], caches ? &caches[i] : nullptr);
    }
}

namespace {
// `unit` must be the unit direction the ray was cast with, or the point would not lie at the
// reported distance. f.entry must be set.
RaycastHit HitAlong(const btVector3& from, const btVector3& unit, const RayFound& f) {
    RaycastHit h;
    h.distance = static_cast<float>(f.distance);
    h.point = FromBt(from + unit * static_cast<btScalar>(f.distance));
    h.normal = FromBt(f.normal).normalized();
    h.collider = f.entry->collider;
    h.triangleIndex = f.triangle;
    return h;
}
} // namespace

// Normalizes the direction just as PrepareRay did, so the caller may pass the one it was given;
// the overload for a RaySpan has the unit direction at hand already.
RaycastHit PhysicsWorld::Impl::ToHit(const Vector3& origin, const Vector3& direction, const RayFound& f) {
    return HitAlong(ToBt(origin), ToBt(direction.normalized()), f);
}

RaycastHit PhysicsWorld::Impl::ToHit(const RaySpan& ray, const RayFound& f) { return HitAlong(ray.from, ray.dir, f); }

// ---- Sweeps and overlaps ---------------------------------------------------------------

namespace {

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    ColliderEntry* entry = nullptr;
    btVector3 point, normal;
    int triangle = -1;
    explicit SweepCallback(const QueryFilter& f) : filter(f) {}
    // Lets an object through if any of its colliders passes. A body can carry colliders on several
    // layers, so addSingleResult has to check the one really hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AnyCollider(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                           [&](const ColliderEntry& e) { return filter.Accepts(e); });
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // For a mesh this is the triangle; for a compound Bullet puts the child's index here, and
        // EntryOfObject needs it to find the collider.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = EntryOfObject(r.m_hitCollisionObject, index);
        // Colliders the sphere starts in are not reported.
        if (!e || !filter.Accepts(*e) || r.m_hitFraction <= 0) return m_closestHitFraction;
        // Only accepted hits get this far. The others return the limit unchanged, so a collider
        // that is filtered out cannot hide one behind it.
        entry = e;
        // Despite its name, Bullet gives this point in world space for sweeps, so unlike the
        // normal it is never transformed.
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        triangle = e->concave ? index : -1;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<ColliderEntry*> found;
    OverlapCallback(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AnyCollider(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                           [&](const ColliderEntry& e) { return filter.Accepts(e); });
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may pass the pair in either order, so the probe is recognised by its address.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        ColliderEntry* e = EntryOfWrapper(other);
        // The distance is negative for overlap and positive for a gap; 0.0001 still counts as
        // touching. One pair can give several contact points, so a collider already found is not
        // added again.
        if (e && cp.getDistance() <= 1e-4f && filter.Accepts(*e) &&
            std::find(found.begin(), found.end(), e) == found.end())
            found.push_back(e);
        return 0;
    }
};

} // namespace

// ---- PhysicsWorld -----------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                           int layerMask, QueryTriggerInteraction triggers) {
    // Brings transform changes into the Bullet world first; without it the ray would meet
    // colliders where they were at the last sync.
    impl_->Sync();
    const auto found = impl_->Ray(origin, direction, maxDistance, impl_->Filter(layerMask, triggers), false);
    if (found.empty()) return false;
    // A null hit asks only whether something is there. On a miss the caller's record is left
    // untouched.
    if (hit) *hit = Impl::ToHit(origin, direction, found.front());
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    impl_->Sync();
    std::vector<RaycastHit> out;
    for (const RayFound& f : impl_->Ray(origin, direction, maxDistance, impl_->Filter(layerMask, triggers), true))
        out.push_back(Impl::ToHit(origin, direction, f));
    return out;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              RaycastHit* hit, int layerMask, QueryTriggerInteraction triggers) {
    impl_->Sync();
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero || !(maxDistance > 0) || !(radius > 0)) return false;
    // Unlike a ray, the sweep is not clipped to the world's bounds, so an infinite distance sweeps
    // the full 100000 m.
    const float length = static_cast<float>(std::min(static_cast<double>(maxDistance), kMaxQueryDistance));
    const QueryFilter filter = impl_->Filter(layerMask, triggers);
    btSphereShape sphere(radius);
    SweepCallback cb(filter);
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(ToBt(origin));
    to.setOrigin(ToBt(origin + dir * length));
    impl_->world->convexSweepTest(&sphere, from, to, cb);
    if (!cb.entry) return false;
    if (hit) {
        // The fraction is of the centre's path: a sphere of radius 1 cast 10 m at a wall 5 m away
        // stops at about 0.4, so the distance is 4, not 5.
        hit->distance = cb.m_closestHitFraction * length;
        hit->point = FromBt(cb.point);
        hit->normal = FromBt(cb.normal).normalized();
        hit->collider = cb.entry->collider;
        hit->triangleIndex = cb.triangle;
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    impl_->Sync();
    std::vector<Collider*> out;
    // Refuses negative and NaN radii but lets zero through, which the next lines turn into a tiny
    // sphere, in effect a point test.
    if (!(radius >= 0)) return out;
    const QueryFilter filter = impl_->Filter(layerMask, triggers);
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world; it only lends its shape and transform to contactTest,
    // so other queries and the simulation do not see it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform where = btTransform::getIdentity();
    where.setOrigin(ToBt(center));
    probe.setWorldTransform(where);
    OverlapCallback cb(filter, &probe);
    impl_->world->contactTest(&probe, cb);
    // Contacts come in whatever order Bullet finds them; sorting by enable order makes the result
    // repeatable.
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->order < b->order; });
    for (ColliderEntry* e : cb.found) out.push_back(e->collider);
    return out;
}

} // namespace engine
