// Bullet's side of the components, built and kept in step with them: the shapes of the
// colliders, static colliders' objects, bodies' compounds and mass properties, teleports.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace detail;

namespace {
constexpr float kConvexMargin = 0.01f; // Bullet's collision margin on convex hulls, m

Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
} // namespace

// Builds the collider's Bullet shape for this scale; returns its volume (for mass shares).
float PhysicsWorld::Impl::BuildShape(ColliderEntry& e, const Vector3& scale, bool allowConcave) {
    e.shape.reset();
    e.mesh.reset();
    e.meshVertices.clear();
    e.meshIndices.clear();
    e.concave = false;
    e.offset = btTransform::getIdentity();
    const ColliderGeometry& g = e.geometry;
    const Vector3 s = Abs(scale);
    e.offset.setOrigin(ToBt(Vector3::Scale(g.center, scale)));
    float volume = 0;
    switch (g.kind) {
    case ColliderGeometry::Kind::None: return 0;
    case ColliderGeometry::Kind::Box: {
        Vector3 half = Vector3::Scale(Abs(g.size), s) * 0.5f;
        half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
        e.shape = std::make_unique<btBoxShape>(ToBt(half));
        volume = 8 * half.x * half.y * half.z;
        break;
    }
    case ColliderGeometry::Kind::Sphere: {
        const float r = std::max(std::fabs(g.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
        e.shape = std::make_unique<btSphereShape>(r);
        volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
        break;
    }
    case ColliderGeometry::Kind::Capsule: {
        const int axis = std::clamp(g.direction, 0, 2);
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float r = std::max(std::fabs(g.radius) * across, 1e-4f);
        const float length = std::max(std::fabs(g.height) * s[axis], 2 * r);
        const float cylinder = length - 2 * r;
        if (axis == 0) e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 1) e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        else e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
        break;
    }
    case ColliderGeometry::Kind::Mesh: {
        if (!g.vertices || g.vertices->empty()) return 0;
        const auto& verts = *g.vertices;
        if (g.convex || !allowConcave) {
            if (!g.convex)
                Log::Warning("MeshCollider on '" + e.collider->gameObject().name() +
                             "' belongs to a dynamic body: using its convex hull");
            auto hull = std::make_unique<btConvexHullShape>();
            Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
            for (const Vector3& v : verts) {
                const Vector3 p = Vector3::Scale(v, scale);
                hull->addPoint(ToBt(p), false);
                lo = Vector3::Min(lo, p);
                hi = Vector3::Max(hi, p);
            }
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            hull->setMargin(kConvexMargin);
            const Vector3 size = hi - lo;
            volume = size.x * size.y * size.z;
            e.shape = std::move(hull);
        } else {
            static const std::vector<int> none;
            const auto& tris = g.triangles ? *g.triangles : none;
            const int n = static_cast<int>(verts.size());
            auto valid = [n](int i) { return i >= 0 && i < n; };
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                if (valid(tris[i]) && valid(tris[i + 1]) && valid(tris[i + 2]))
                    e.meshIndices.insert(e.meshIndices.end(), {tris[i], tris[i + 1], tris[i + 2]});
            if (e.meshIndices.empty()) return 0;
            for (const Vector3& v : verts) {
                const Vector3 p = Vector3::Scale(v, scale);
                e.meshVertices.insert(e.meshVertices.end(), {p.x, p.y, p.z});
            }
            e.mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(e.meshIndices.size() / 3), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)), n,
                e.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            e.shape = std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
            e.concave = true;
        }
        break;
    }
    }
    if (e.shape) e.shape->setUserPointer(&e);
    return volume;
}

// The collider's own collision object: static, or attached (following a body).
void PhysicsWorld::Impl::MakeObject(ColliderEntry& e, const btTransform& where, bool attached) {
    e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    o.setWorldTransform(where);
    o.setInterpolationWorldTransform(where);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setUserPointer(&e);
    o.setUserIndex(kColliderObject);
    e.boxed = false; // a new shape: its box is worked out at the first pass
    if (attached) o.forceActivationState(DISABLE_DEACTIVATION);
    world->addCollisionObject(&o, attached ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::Snapshot(ColliderEntry& e) {
    e.geometry = e.collider->geometry();
    e.layer = e.collider->gameObject().layer();
    e.trigger = e.collider->isTrigger();
}

bool PhysicsWorld::Impl::FieldsChanged(const ColliderEntry& e, bool edited) const {
    // Every sync leaves each collider built from its fields as they were then, and the setters
    // count their writes; the layer, a GameObject field, is not counted.
    if (!edited) return e.layer != e.gameObject->layer();
    return !(e.collider->geometry() == e.geometry) || e.layer != e.gameObject->layer() ||
           e.trigger != e.collider->isTrigger();
}

void PhysicsWorld::Impl::UpdateStatic(ColliderEntry& e, bool rebuild) {
    const Pose pose = WorldPose(*e.transform);
    e.poseAt = Transform::changeCount();
    const bool rescaled =
        !(pose.scale.x == e.pose.scale.x && pose.scale.y == e.pose.scale.y && pose.scale.z == e.pose.scale.z);
    if (rebuild || rescaled) {
        if (e.object) world->removeCollisionObject(e.object.get());
        e.object.reset();
        Snapshot(e);
        e.pose = pose;
        e.built = true;
        BuildShape(e, pose.scale, true);
        if (e.shape) MakeObject(e, ToBt(pose) * e.offset, false);
    } else if (!pose.SameAs(e.pose)) {
        e.pose = pose;
        if (e.object) {
            e.object->setWorldTransform(ToBt(pose) * e.offset);
            Rebox(*world, e);
        }
    }
}

// The body a collider belongs to; the walk up the hierarchy is redone only when needed.
PhysicsWorld::Impl::BodyEntry* PhysicsWorld::Impl::ResolveOwner(ColliderEntry& e) {
    bool same = e.bodiesVersion == bodiesVersion;
    size_t i = 0;
    for (const Transform* t = e.transform; same && t; t = t->parent(), ++i)
        same = i < e.chain.size() && e.chain[i] == t;
    e.hierarchyAt = Transform::hierarchyChangeCount();
    if (same && i == e.chain.size()) return e.owner;
    e.chain.clear();
    for (const Transform* t = e.transform; t; t = t->parent()) e.chain.push_back(t);
    e.bodiesVersion = bodiesVersion;
    auto it = bodyIndex.find(e.collider->attachedRigidbody());
    return it == bodyIndex.end() ? nullptr : it->second;
}

// The collider's pose in its owner's object frame, from the local transforms between them
// (so it does not wobble as the body moves).
PhysicsWorld::Impl::Pose PhysicsWorld::Impl::RelativePose(const ColliderEntry& e, const BodyEntry& owner) const {
    const Transform* top = owner.transform;
    Pose p{Vector3::zero, Quaternion::identity, owner.syncPose.scale};
    size_t k = 0;
    while (k < e.chain.size() && e.chain[k] != top) ++k;
    for (size_t i = k; i-- > 0;) p = Compose(p, LocalPose(*e.chain[i]));
    return p;
}

void PhysicsWorld::Impl::PlaceSatellites(BodyEntry& b, const btTransform& object) {
    for (ColliderEntry* s : b.satellites) {
        if (!s || !s->object) continue;
        s->object->setWorldTransform(object * ToBt(s->pose) * s->offset);
        Rebox(*world, *s);
    }
}

void PhysicsWorld::Impl::Teleport(BodyEntry& b, const Pose& pose) {
    const btTransform object = ToBt(pose);
    b.body->setCenterOfMassTransform(object * b.comOffset);
    b.body->activate(true);
    if (b.body->isInWorld()) Rebox(*world, b);
    PlaceSatellites(b, object);
    b.lastPose = pose;
}

// Builds the body's compound from its colliders: solid convex shapes are children (sharing
// the mass by volume, which gives the centre of mass and the inertia); triggers and triangle
// meshes become objects of their own that follow the body.
void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    const Pose pose = b.syncPose;
    world->removeRigidBody(b.body.get());
    for (ColliderEntry* s : b.satellites)
        if (s && s->object) {
            world->removeCollisionObject(s->object.get());
            s->object.reset();
        }
    b.children.clear();
    b.satellites.clear();

    std::vector<ColliderEntry*> solids;
    std::vector<btScalar> volumes;
    for (auto& c : colliders) {
        ColliderEntry& e = *c;
        if (e.owner != &b) continue;
        Snapshot(e);
        e.pose = RelativePose(e, b);
        e.poseAt = Transform::changeCount();
        e.built = true;
        e.childIndex = -1;
        const float volume = BuildShape(e, e.pose.scale, b.kinematic || e.trigger);
        if (!e.shape) continue;
        if (e.trigger || e.concave) {
            b.satellites.push_back(&e);
        } else {
            solids.push_back(&e);
            volumes.push_back(volume);
        }
    }

    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(0.1f, 0.1f, 0.1f); // a solid sphere 1 m across, per kg
    if (!solids.empty()) {
        btScalar total = 0;
        for (btScalar v : volumes) total += v;
        for (btScalar& v : volumes) v = total > 0 ? v / total : btScalar(1) / volumes.size();
        btCompoundShape layout(false);
        for (ColliderEntry* e : solids) layout.addChildShape(ToBt(e->pose) * e->offset, e->shape.get());
        layout.calculatePrincipalAxisTransform(volumes.data(), principal, inertia);
    }
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], btScalar(1e-6f));
    b.inertiaPerKg = inertia;
    b.autoCenterOfMass = FromBt(principal.getOrigin());
    b.hasCenterOfMass = rb.hasCenterOfMass_;
    b.centerOfMass = rb.centerOfMass_;
    b.comOffset = btTransform(principal.getBasis(), b.hasCenterOfMass ? ToBt(rb.centerOfMass_) : principal.getOrigin());
    ++b.comVersion;

    auto compound = std::make_unique<btCompoundShape>();
    const btTransform toBody = b.comOffset.inverse();
    for (ColliderEntry* e : solids) {
        e->childIndex = compound->getNumChildShapes();
        compound->addChildShape(toBody * ToBt(e->pose) * e->offset, e->shape.get());
        b.children.push_back(e);
    }
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.boxKept = false;
    std::erase_if(retired, [&](const auto& c) { return c->owner == &b; });

    ApplyMassAndFlags(b);
    const btTransform object = ToBt(pose);
    b.body->setCenterOfMassTransform(object * b.comOffset);
    world->addRigidBody(b.body.get());
    ApplyGravity(b);
    for (ColliderEntry* s : b.satellites) MakeObject(*s, object * ToBt(s->pose) * s->offset, true);
    b.lastPose = pose;
    b.dirty = false;
}

bool PhysicsWorld::Impl::LayersAsSynced() const {
    for (const auto& c : colliders)
        if (c->built && c->layer != c->gameObject->layer()) return false;
    return true;
}

void PhysicsWorld::Impl::Sync() {
    if (syncing) return;
    // No transform changed since the last sync (queries in one call-back, say): the poses and
    // parents it read stand, and every built collider's pose already matches them.
    const uint64_t moves = Transform::changeCount();
    const bool unmoved = moves == syncedMoves;
    // Nor a field of a physics component, nor a layer: nothing to read again.
    const bool edited = syncedEdits != gPhysicsEdits;
    if (unmoved && !edited && !filtersDirty && LayersAsSynced()) return;
    syncing = true;
    // Some transforms moved: a pose read after the latest change of its transform's chain
    // stands (most do while a step's call-backs query between moves of a few objects).
    auto movedSince = [](uint64_t movedAt, uint64_t at) { return at == ~uint64_t{0} || movedAt > at; };
    const uint64_t hierarchy = Transform::hierarchyChangeCount();
    for (auto& b : bodies) {
        if (!unmoved && movedSince(b->transform->ChainMovedAt(), b->syncPoseAt)) {
            b->syncPose = WorldPose(*b->transform);
            b->syncPoseAt = moves;
        }
        // The Rigidbody's setters count their writes: without one, its fields are as applied.
        if (edited) ApplySettings(*b);
    }
    for (auto& c : colliders) {
        ColliderEntry& e = *c;
        // No parent changed anywhere since the chain was last checked, and the same bodies:
        // the same owner.
        const uint64_t movedAt = unmoved ? 0 : e.transform->ChainMovedAt();
        const bool sameOwner = e.bodiesVersion == bodiesVersion && e.hierarchyAt == hierarchy;
        BodyEntry* owner = sameOwner ? e.owner : ResolveOwner(e);
        if (owner != e.owner) {
            if (e.owner) e.owner->dirty = true;
            if (e.object) world->removeCollisionObject(e.object.get());
            e.object.reset();
            e.owner = owner;
            e.built = false;
            if (owner) owner->dirty = true;
        }
        if (owner) {
            if (!owner->dirty && (!e.built || FieldsChanged(e, edited))) owner->dirty = true;
            if (!owner->dirty && !unmoved && movedSince(movedAt, e.poseAt)) {
                if (RelativePose(e, *owner).SameAs(e.pose)) e.poseAt = moves;
                else owner->dirty = true;
            }
        } else {
            const bool rebuild = !e.built || FieldsChanged(e, edited);
            // Most static colliders stand still while the cars move.
            const bool poseStands = unmoved || (e.poseAt != ~uint64_t{0} && movedAt <= e.poseAt);
            if (rebuild || !poseStands) UpdateStatic(e, rebuild);
        }
    }
    for (auto& b : bodies) {
        if (!b->syncPose.SameAs(b->lastPose)) Teleport(*b, b->syncPose);
        if (b->dirty) RebuildBody(*b);
    }
    if (filtersDirty) {
        // Pairs are filtered when Bullet makes them: renew them all.
        filtersDirty = false;
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) world->refreshBroadphaseProxy(objects[i]);
    }
    syncedMoves = moves;
    syncedEdits = gPhysicsEdits;
    syncing = false;
}

} // namespace engine
