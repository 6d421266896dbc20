#pragma once
// Internal to engine/physics: the PhysicsWorld's state, shared by PhysicsWorld.cpp
// (registration, settings, the step), PhysicsSync.cpp (Bullet's side built from the
// components and transforms) and PhysicsQueries.cpp (rays, sweeps, overlaps).
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/MeshRayCache.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WheelCollider.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace detail {

Pose Compose(const Pose& parent, const Pose& local);
Pose LocalPose(const Transform& t);

ColliderEntry* EntryOfShape(const btCollisionShape* shape);
// The collider of a Bullet object: itself, or a compound body's child `index`.
ColliderEntry* EntryOfObject(const btCollisionObject* object, int index);
// The collider behind a wrapper Bullet hands to call-backs: compound children and whole
// shapes carry their entry; the triangles of a mesh do not, so fall back on the object.
ColliderEntry* EntryOfWrapper(const btCollisionObjectWrapper* wrap);

// Calls f on the colliders of a Bullet object (one, or a body's solid children) until it
// returns true.
template <class F>
bool AnyCollider(const btCollisionObject* o, F&& f) {
    if (!o) return false;
    if (o->getUserIndex() == kColliderObject) return f(*static_cast<const ColliderEntry*>(o->getUserPointer()));
    if (o->getUserIndex() == kBodyObject) {
        for (const ColliderEntry* c : static_cast<const BodyEntry*>(o->getUserPointer())->children)
            if (c && f(*c)) return true;
    }
    return false;
}

// What btDbvtBroadphase::setAabb (Bullet 3.24) does when handed the box the proxy already has,
// in its set of moving proxies (the box lies inside the proxy's leaf, so the tree and the pairs
// stay as they are): it counts the call and puts the proxy at the front of the current stage's
// list (the order the broadphase later moves resting proxies into its other set in). False,
// with nothing done, for any other box or a proxy in the resting set.
bool SetSameBox(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, const btVector3& lo, const btVector3& hi);

// Which colliders a query (or a wheel's ray) sees.
struct QueryFilter {
    uint32_t layers = ~0u;
    bool triggers = true;
    const BodyEntry* skipBody = nullptr; // a wheel's own body
    const Collider* ignoring = nullptr;  // skip colliders ignored with this one (IgnoreCollision)
    const CollisionMatrix* matrix = nullptr;
    bool Accepts(const ColliderEntry& e) const;
};

// A ray as the queries walk it: unit direction, its length clipped to the world's box, and the
// inverse direction and signs of the broadphase's box tests.
struct RaySpan {
    btVector3 from, dir, to;
    double length = 0;
    btVector3 inverse;
    unsigned int signs[3] = {0, 0, 0};
};

// A ray's nearest hit on one collider.
struct RayFound {
    ColliderEntry* entry = nullptr;
    double distance = 0;
    btVector3 normal{0, 1, 0};
    int triangle = -1;
};

} // namespace detail

struct PhysicsWorld::Impl {
    using BodyEntry = detail::BodyEntry;
    using ColliderEntry = detail::ColliderEntry;
    using Pose = detail::Pose;

    // Bullet, in construction order.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    // Convex shapes on mesh triangles: several contact points per step (see CreateWorld).
    std::unique_ptr<btGjkEpaPenetrationDepthSolver> onTrianglePenetration;
    std::unique_ptr<btConvexConvexAlgorithm::CreateFunc> onTriangle;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } filter;

    std::vector<std::unique_ptr<ColliderEntry>> colliders; // enable order
    std::unordered_map<const Collider*, ColliderEntry*> colliderIndex;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyIndex;
    // A wheel and the body it belongs to, found again only when some transform's parent or the
    // set of bodies changed since (the stamps below; 0 = never looked).
    struct WheelEntry {
        WheelCollider* wheel = nullptr;
        BodyEntry* owner = nullptr;
        uint64_t hierarchyAt = 0;
        uint64_t bodiesVersion = 0;
        // Whether the wheel is in an ignored pair, as of the matrix's pairsVersion `pairsAt`
        // (most wheels are in none, and then their rays need no pair look-ups).
        bool inIgnoredPair = false;
        uint64_t pairsAt = ~uint64_t{0};
    };
    std::vector<WheelEntry> wheels; // enable order
    // Scratch of StepWheels, kept between steps.
    struct WheelWork {
        WheelCollider* wheel = nullptr;
        BodyEntry* body = nullptr;
        bool grounded = false;
        Vector3 origin; // of the ray, also where the wheel stands for the mass split
        Quaternion rotation; // of the wheel's transform
        Vector3 direction;   // of the ray
        RaycastHit hit;
        Rigidbody* groundBody = nullptr; // hit.rigidbody(), from the hit collider's entry
        float sprung = 0;
        int groundedOnBody = 0;
        size_t view = 0; // its body's entry in wheelBodies and wheelViews
        bool cast = false; // it has a ray to cast
    };
    std::vector<WheelWork> wheelWork;
    std::vector<detail::RaySpan> wheelRays;
    std::vector<detail::QueryFilter> wheelFilters;
    // One body's rays at a time (a body with more wheels takes them in groups of this many),
    // by their wheels' places.
    static constexpr size_t kRayGroup = 8;
    std::array<detail::RayFound, kRayGroup> groupFound;
    std::array<bool, kRayGroup> groupHit{};
    std::array<size_t, kRayGroup> groupIndex{};
    // Each wheel's mesh caches, by its place in `wheels` (a cache checks its own validity, so a
    // wheel taking another's place only costs a refill).
    std::vector<detail::MeshRayCaches> wheelMeshRays;
    std::vector<BodyEntry*> wheelBodies;
    // The wheels of wheelBodies[b] are wheelWork[wheelsOfBody[k]] for k in [wheelsFrom[b], wheelsFrom[b + 1]).
    std::vector<size_t> wheelsFrom, wheelsOfBody, wheelsFill;
    std::vector<WheelCollider::BodyView> wheelViews;
    std::vector<Vector3> wheelPoints;
    std::vector<float> wheelShares;
    // Which bodies were awake before the Bullet step (scratch of Step).
    std::vector<bool> awakeBeforeStep;
    // Entries of colliders removed from a body, kept until the body's compound is rebuilt.
    std::vector<std::unique_ptr<ColliderEntry>> retired;
    uint64_t nextOrder = 1;
    uint64_t bodiesVersion = 1;

    CollisionMatrix matrix;
    bool filtersDirty = false;
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    detail::ContactTracker contacts;
    int64_t steps = 0;
    bool syncing = false;
    // Transform::changeCount() at the last sync: while it holds, no pose needs reading again.
    uint64_t syncedMoves = ~uint64_t{0};
    // detail::gPhysicsEdits at the end of the last sync.
    uint64_t syncedEdits = ~uint64_t{0};

    Impl();
    ~Impl();
    void CreateWorld();
    void DestroyAll(bool tellComponents);
    void Reset();

    // Whether two colliders may touch (contacts or triggers), and two Bullet objects.
    bool MayTouch(const ColliderEntry& a, const ColliderEntry& b) const;
    bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;

    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);

    // Rigidbody fields to Bullet.
    void ApplyMassAndFlags(BodyEntry& b);
    void ApplyActivation(BodyEntry& b);
    void ApplyGravity(BodyEntry& b);
    void ApplySettings(BodyEntry& b);
    void ApplyDamping(BodyEntry& b, float dt);

    // PhysicsSync.cpp
    float BuildShape(ColliderEntry& e, const Vector3& scale, bool allowConcave);
    void MakeObject(ColliderEntry& e, const btTransform& where, bool attached);
    void Snapshot(ColliderEntry& e);
    // Whether the collider's fields differ from what its Bullet side was built from; with no
    // setter called since the last sync (`edited` false) only its layer can.
    bool FieldsChanged(const ColliderEntry& e, bool edited) const;
    // A static collider's transforms moved, or (`rebuild`) its fields changed or it is not built yet.
    void UpdateStatic(ColliderEntry& e, bool rebuild);
    BodyEntry* ResolveOwner(ColliderEntry& e);
    BodyEntry* WheelOwner(WheelEntry& w);
    Pose RelativePose(const ColliderEntry& e, const BodyEntry& owner) const;
    void PlaceSatellites(BodyEntry& b, const btTransform& object);
    void Teleport(BodyEntry& b, const Pose& pose);
    void RebuildBody(BodyEntry& b);
    void Sync();
    // Whether every built collider's layer is the one it was built with.
    bool LayersAsSynced() const;

    // The step.
    void ApplyMoves(BodyEntry& b);
    void StepWheels(float dt);
    void WriteBack(const std::vector<bool>& awake);
    void Step();

    // PhysicsQueries.cpp
    detail::QueryFilter Filter(int layerMask, QueryTriggerInteraction triggers) const;
    // Hits along the ray (unit direction): the nearest only, or the nearest of every collider.
    std::vector<detail::RayFound> Ray(const Vector3& origin, const Vector3& direction, float length,
                                      const detail::QueryFilter& filter, bool all) const;
    // The ray from `origin` along `direction` (any length), or false when there is none to cast;
    // `worldLo`, `worldHi` the broadphase's box (the wheel step reads it once for all its rays).
    bool PrepareRay(const Vector3& origin, const Vector3& direction, float length, detail::RaySpan& ray) const;
    bool PrepareRay(const Vector3& origin, const Vector3& direction, float length, detail::RaySpan& ray,
                    const btVector3& worldLo, const btVector3& worldHi) const;
    // The nearest accepted hit among these objects' colliders (meshes through the ray's caches,
    // when it has them).
    bool NearestAmong(const std::vector<const btCollisionObject*>& objects, const detail::RaySpan& ray,
                      const detail::QueryFilter& filter, detail::RayFound& found,
                      detail::MeshRayCaches* caches = nullptr) const;
    // The nearest hits of several short rays that lie close together (a body's wheels), found
    // with one broadphase look. Ray k is rays[which[k]] with filters[which[k]] (and the mesh
    // caches caches[which[k]], when given); hit[k] says whether it found one, found[k] what.
    void NearestOfRays(const detail::RaySpan* rays, const detail::QueryFilter* filters, detail::MeshRayCaches* caches,
                       const size_t* which, size_t count, detail::RayFound* found, bool* hit);
    // The mesh caches of Raycast and RaycastAll (their rays are many callers', so several; a
    // cache only speeds a ray up, hence mutable in the const queries).
    mutable detail::MeshRayCaches queryMeshRays{32};
    // Scratch of NearestOfRays, kept between calls.
    std::vector<const btCollisionObject*> rayGroup, rayCrossed;
    static RaycastHit ToHit(const Vector3& origin, const Vector3& direction, const detail::RayFound& found);
    // The same for a prepared ray (its origin and unit direction are those ToHit works out).
    static RaycastHit ToHit(const detail::RaySpan& ray, const detail::RayFound& found);
};

namespace detail {
// The one world, for Bullet's global call-backs and the helpers the components call.
extern PhysicsWorld::Impl* gPhysics;
} // namespace detail

} // namespace engine
