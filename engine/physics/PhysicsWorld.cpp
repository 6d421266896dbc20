/*
 * Runs the Bullet world behind the physics components: it registers bodies and colliders, advances
 * the simulation by fixed steps and decides which colliders may touch. A step syncs the components
 * into Bullet, applies requested moves and damping, simulates the wheels, steps Bullet, writes the
 * poses back to the transforms and then updates the contacts. Entries link each component to its
 * Bullet object, and Bullet's user pointers lead back to the entries. Cached poses, boxes and
 * owners are checked against version counters or exact transform bits, so code that changes their
 * source must also bump the counter or clear the kept flag.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace detail;

// Bullet's global callbacks are plain function pointers with no context argument, so they and the
// helpers reach the current world through this pointer. It is null before an Impl exists and after
// the current one is destroyed, hence the checks.
PhysicsWorld::Impl* detail::gPhysics = nullptr;

namespace {

// Bullet counts a body towards sleep while both its linear and its angular speed are below these.
constexpr float kSleepLinear = 0.1f;  // m/s
constexpr float kSleepAngular = 0.1f; // rad/s

// Bullet's world, with the rigid-body locks applied to the velocities just before they move
// the bodies (after forces and the solver), so nothing turns or slides along a locked axis.
class LockingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // Locks come before the speed limit, so spin about a locked axis does not count towards the
    // length. The limit keeps the axis and shortens the vector: with a maximum of 7 and a spin of
    // 14 the factor is 0.5. A negative maximum turns the limit off.
    void integrateTransforms(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (!b->isActive()) continue;
            b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
            btVector3 w = b->getAngularVelocity() * b->getAngularFactor();
            if (auto* entry = static_cast<BodyEntry*>(b->getUserPointer())) {
                const btScalar max = entry->maxAngularVelocity;
                const btScalar len = w.length();
                if (max >= 0 && len > max) w *= max / len;
            }
            b->setAngularVelocity(w);
        }
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    }

    // Bullet predicts each active body's motion here only to sweep the bodies that would move
    // further in the step than their continuous-collision threshold, and resets every body's hit
    // fraction first. With no threshold set (the engine sets none) and no predictive contacts
    // left from an earlier step, the reset is all that is left to do.
    void createPredictiveContacts(btScalar timeStep) override {
        // Manifolds left from an earlier step also need Bullet's version, since that is what
        // releases them.
        bool sweeps = m_predictiveManifolds.size() > 0;
        for (int i = 0; i < m_nonStaticRigidBodies.size() && !sweeps; ++i)
            sweeps = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
        if (sweeps) {
            btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
            return;
        }
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
    }

    // Bullet's pass over the active objects' boxes before it looks for pairs. A collider's own
    // object (static, or a satellite placed after its body moved) is boxed by the world when
    // it is placed; unmoved since, its box is the one kept then, handed over as it would be
    // worked out again, so the broadphase sees the same calls.
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
            // Bodies take the overload that keeps the compound's own box and also covers the
            // predicted motion.
            if (o->getUserIndex() == kBodyObject) {
                Rebox(*this, *static_cast<BodyEntry*>(o->getUserPointer()));
                continue;
            }
            if (o->getUserIndex() != kColliderObject) {
                updateSingleAabb(o);
                continue;
            }
            auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
            // The comparison is on exact bits, so a transform changed by any route is boxed again.
            // A freshly made object has boxed cleared by MakeObject and so takes this branch the
            // first time.
            if (!e->boxed || !SameBits(e->boxedAt, o->getWorldTransform())) {
                Rebox(*this, *e);
                continue;
            }
            // These casts hold because CreateWorld makes a btDbvtBroadphase; another broadphase
            // type there would break them.
            auto& broadphase = static_cast<btDbvtBroadphase&>(*getBroadphase());
            auto& proxy = static_cast<btDbvtProxy&>(*o->getBroadphaseHandle());
            if (!SetSameBox(broadphase, proxy, e->boxMin, e->boxMax))
                broadphase.setAabb(&proxy, e->boxMin, e->boxMax, m_dispatcher1);
        }
    }
};

// Bullet asks, for the children of compound bodies, whether two shapes may touch.
bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    // BuildShape stores the entry in each shape's user pointer. The broadphase filter passes a
    // whole compound if one of its colliders may touch, so this is where the single children that
    // may not are dropped.
    const ColliderEntry* ea = EntryOfShape(a);
    const ColliderEntry* eb = EntryOfShape(b);
    if (!gPhysics || !ea || !eb) return true; // a query's probe
    return gPhysics->MayTouch(*ea, *eb);
}

// Each new contact point gets the two colliders' combined friction and bounciness.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
    // Bullet calls this for a pair when at least one object has CF_CUSTOM_MATERIAL_CALLBACK, which
    // is why MakeObject and ApplyMassAndFlags set that flag; without it Bullet's own combined
    // values would stand. A collider without a material is passed on as null.
    const ColliderEntry* a = EntryOfWrapper(w0);
    const ColliderEntry* b = EntryOfWrapper(w1);
    const PhysicMaterial* ma = a ? a->collider->material().get() : nullptr;
    const PhysicMaterial* mb = b ? b->collider->material().get() : nullptr;
    cp.m_combinedFriction = PhysicMaterial::CombineFriction(ma, mb);
    cp.m_combinedRestitution = PhysicMaterial::CombineBounciness(ma, mb);
    return true;
}

} // namespace

// ---- Helpers ----------------------------------------------------------------------------

Pose detail::Compose(const Pose& parent, const Pose& local) {
    // The parent's scale is applied along its own axes before its rotation: a parent at x = 10
    // with scale 2 puts a child at local x = 1 at x = 12. Scales multiply per component, so the
    // shear of a turned child under an uneven scale is not represented. The rotation is normalized
    // again to keep rounding from building up along deep hierarchies.
    Pose p;
    p.position = parent.position + parent.rotation * Vector3::Scale(parent.scale, local.position);
    p.rotation = (parent.rotation * local.rotation).normalized();
    p.scale = Vector3::Scale(parent.scale, local.scale);
    return p;
}

Pose detail::LocalPose(const Transform& t) { return Pose{t.localPosition(), t.localRotation(), t.localScale()}; }

// Recurses to the root and composes on the way back down, so the cost grows with depth; callers
// keep the result where they can.
Pose detail::WorldPose(const Transform& t) {
    const Transform* parent = t.parent();
    return parent ? Compose(WorldPose(*parent), LocalPose(t)) : LocalPose(t);
}

// comVersion is the key of this cache. RebuildBody raises it when it sets comOffset, and any other
// code that changes comOffset has to do the same, or this inverse and BodyPose go stale.
const btTransform& detail::ComInverse(const BodyEntry& b) {
    if (!b.comInverseKept || b.comInverseVersion != b.comVersion) {
        b.comInverse = b.comOffset.inverse();
        b.comInverseVersion = b.comVersion;
        b.comInverseKept = true;
    }
    return b.comInverse;
}

// Bullet's transform sits at the centre of mass along the principal axes; multiplying by the
// inverse offset gives the object's frame. For an unturned body with its centre of mass 0.5 above
// the origin, a Bullet height of 1.5 gives an object height of 1. Bullet holds no scale, so that
// comes from lastPose. The kept poseObject is also what WriteBack places satellites with.
Pose detail::BodyPose(const BodyEntry& b) {
    const btTransform& world = b.body->getWorldTransform();
    if (!b.poseKept || b.poseComVersion != b.comVersion || !SameBits(b.poseOf, world)) {
        b.poseObject = world * ComInverse(b);
        b.posePosition = FromBt(b.poseObject.getOrigin());
        b.poseRotation = FromBt(b.poseObject.getRotation()).normalized();
        b.poseOf = world;
        b.poseComVersion = b.comVersion;
        b.poseKept = true;
    }
    return Pose{b.posePosition, b.poseRotation, b.lastPose.scale};
}

ColliderEntry* detail::EntryOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderEntry*>(shape->getUserPointer()) : nullptr;
}

// A collider's own object ignores the index. For a body it is the child's position in the
// compound, which RebuildBody keeps equal to the position in children; an index out of range gives
// null, and so does a slot whose collider was removed since.
ColliderEntry* detail::EntryOfObject(const btCollisionObject* object, int index) {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(object->getUserPointer());
    if (object->getUserIndex() == kBodyObject) {
        auto* body = static_cast<BodyEntry*>(object->getUserPointer());
        if (index >= 0 && index < static_cast<int>(body->children.size())) return body->children[index];
    }
    return nullptr;
}

// A compound's child shape names its collider directly. Against a triangle mesh the wrapper holds
// a single temporary triangle without an entry, so the collider is taken from the object, which a
// mesh has to itself.
ColliderEntry* detail::EntryOfWrapper(const btCollisionObjectWrapper* wrap) {
    if (!wrap) return nullptr;
    if (ColliderEntry* e = EntryOfShape(wrap->getCollisionShape())) return e;
    const btCollisionObject* o = wrap->getCollisionObject();
    return o && o->getUserIndex() == kColliderObject ? static_cast<ColliderEntry*>(o->getUserPointer()) : nullptr;
}

// Bullet multiplies by these factors per world axis: 0 for a frozen axis, 1 for a free one. The
// flags are also kept as an integer so that ApplySettings can tell when they change.
void detail::ApplyLocks(BodyEntry& b, RigidbodyConstraints c) {
    b.constraints = static_cast<int>(c);
    auto free = [&](RigidbodyConstraints flag) { return HasFlag(c, flag) ? btScalar(0) : btScalar(1); };
    b.body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                      free(RigidbodyConstraints::FreezePositionY),
                                      free(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                       free(RigidbodyConstraints::FreezeRotationY),
                                       free(RigidbodyConstraints::FreezeRotationZ)));
}

void detail::PlaceBody(BodyEntry& b, const Vector3& position, const Quaternion& rotation, bool writeTransform) {
    if (!gPhysics) return;
    const Quaternion q = rotation.normalized();
    if (writeTransform) {
        Transform& t = b.rb->transform();
        t.set_position(position);
        t.set_rotation(q);
    }
    gPhysics->Teleport(b, Pose{position, q, b.lastPose.scale});
    // Reading the pose back through the parents can round differently from the one asked for. Sync
    // compares with lastPose exactly, so keeping the requested pose could cause a second teleport.
    if (writeTransform) b.lastPose = WorldPose(b.rb->transform());
}

void detail::Rebox(btCollisionWorld& world, ColliderEntry& e) {
    btCollisionObject& o = *e.object;
    world.updateSingleAabb(&o);
    // A box too large to move left the object out of the simulation, unboxed.
    e.boxed = o.getActivationState() != DISABLE_SIMULATION;
    if (!e.boxed) return;
    // The box is read back from the broadphase, so it includes the margin Bullet added, and
    // updateAabbs can hand over the same bits later.
    e.boxedAt = o.getWorldTransform();
    world.getBroadphase()->getAabb(o.getBroadphaseHandle(), e.boxMin, e.boxMax);
}

// Does the work of Bullet's updateSingleAabb but keeps the compound's box for the current
// transform, since a compound's box is costly to work out. RebuildBody must clear boxKept when it
// changes the shape, because the transform alone would not show that.
void detail::Rebox(btCollisionWorld& world, BodyEntry& b) {
    btRigidBody& o = *b.body;
    const btCollisionShape& shape = *o.getCollisionShape();
    const btTransform& at = o.getWorldTransform();
    if (!b.boxKept || !SameBits(b.boxOf, at)) {
        shape.getAabb(at, b.boxLo, b.boxHi);
        b.boxOf = at;
        b.boxKept = true;
    }
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 lo = b.boxLo, hi = b.boxHi;
    lo -= threshold;
    hi += threshold;
    if (world.getDispatchInfo().m_useContinuous && o.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !o.isStaticOrKinematicObject()) {
        // Where the step will take the body; just after a teleport, where it is.
        const btTransform& next = o.getInterpolationWorldTransform();
        // The final box covers both places: a body spanning heights 0 to 1 now and 0.5 to 1.5
        // after the step gets 0 to 1.5, plus the threshold at each end. Equal transforms reuse the
        // first box.
        btVector3 lo2 = b.boxLo, hi2 = b.boxHi;
        if (!SameBits(next, at)) shape.getAabb(next, lo2, hi2);
        lo2 -= threshold;
        hi2 += threshold;
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    // The limit is on the squared diagonal, so 1e12 means a diagonal of 1e6 units. Static objects
    // are exempt from it.
    if (o.isStaticObject() || (hi - lo).length2() < btScalar(1e12))
        world.getBroadphase()->setAabb(o.getBroadphaseHandle(), lo, hi, world.getDispatcher());
    else
        world.updateSingleAabb(&o); // too large: Bullet takes the body out of the simulation
}

// Does what Bullet's setAabb would do for an unchanged box: counts the call and moves the proxy to
// the current stage's list, without touching the tree. The move matters, because proxies left in
// an old stage are shifted to the broadphase's fixed set. Returns false, with nothing changed,
// when the full call is needed.
bool detail::SetSameBox(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, const btVector3& lo, const btVector3& hi) {
    // STAGECOUNT marks a proxy already in the fixed set; bringing it back into the moving one
    // changes the trees, so Bullet has to do that.
    if (proxy.stage == btDbvtBroadphase::STAGECOUNT || !SameBits(proxy.m_aabbMin, lo) || !SameBits(proxy.m_aabbMax, hi))
        return false;
    ++broadphase.m_updates_call;
    btDbvtProxy*& from = broadphase.m_stageRoots[proxy.stage];
    // links[0] is the previous proxy and links[1] the next. With no previous one the proxy was the
    // list's head, so the head moves on to the next.
    if (proxy.links[0]) proxy.links[0]->links[1] = proxy.links[1];
    else from = proxy.links[1];
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
    proxy.stage = broadphase.m_stageCurrent;
    // The new head is read after the unlinking, since the old and new stage can be the same list;
    // read earlier, it could be this proxy, which would then link to itself.
    btDbvtProxy*& to = broadphase.m_stageRoots[proxy.stage];
    proxy.links[0] = nullptr;
    proxy.links[1] = to;
    if (to) to->links[0] = &proxy;
    to = &proxy;
    return true;
}

// The entry is const here, yet Sync may rebuild it through the world's own list, so values read
// from it before this call may no longer hold after it.
void detail::SyncIfDirty(const BodyEntry& b) {
    if (b.dirty && gPhysics) gPhysics->Sync();
}

// ---- The world --------------------------------------------------------------------------

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Bullet asks this as it makes a pair and keeps the answer, so a change of the rules must set
    // filtersDirty for the next Sync to renew the pairs.
    return impl->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject));
}

PhysicsWorld::Impl::Impl() {
    // The callbacks are globals of Bullet, shared by the whole process, so the Impl made last is
    // the one they serve. The filter needs its back pointer before the broadphase can ask it
    // anything.
    filter.impl = this;
    gPhysics = this;
    gContactAddedCallback = &ContactAdded;
    gCompoundChildShapePairCallback = &ChildShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
    CreateWorld();
}

PhysicsWorld::Impl::~Impl() {
    // At exit the components may already be gone: free Bullet's side without touching them.
    DestroyAll(false);
    // A later Impl may have taken the pointer over, in which case it must stay.
    if (gPhysics == this) gPhysics = nullptr;
}

void PhysicsWorld::Impl::CreateWorld() {
    // Each part keeps raw pointers to those made before it, so this order matters, and Reset frees
    // them in the reverse order.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    // A hull on one large mesh triangle gets a single new contact point per step; moving fast,
    // the older points leave the manifold, and the body, pressed hard, rocks on that one point
    // and sinks through the triangle. Perturbed extra points each step keep it supported. Only
    // against triangles: elsewhere (body against body, triggers) they would cost three more
    // distance queries per nearby pair and step for nothing.
    onTrianglePenetration = std::make_unique<btGjkEpaPenetrationDepthSolver>();
    onTriangle = std::make_unique<btConvexConvexAlgorithm::CreateFunc>(onTrianglePenetration.get());
    onTriangle->m_numPerturbationIterations = 3;
    // Bullet makes the extra queries while the manifold holds fewer than this many points; with
    // three or more it skips them.
    onTriangle->m_minimumPointsPerturbationThreshold = 3;
    for (const int convex : {BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        // Bullet looks the algorithm up by the ordered pair of shape types, so both orders are
        // registered. Shapes not listed, such as spheres, keep the default.
        dispatcher->registerCollisionCreateFunc(convex, TRIANGLE_SHAPE_PROXYTYPE, onTriangle.get());
        dispatcher->registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, convex, onTriangle.get());
    }
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<LockingWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(ToBt(gravity));
    // Objects are re-boxed when they move (Bullet does the moving bodies itself).
    world->setForceUpdateAllAabbs(false);
}

// Takes every body and collider out and forgets them; the components keep their fields
// (and, when asked, are told they are out).
void PhysicsWorld::Impl::DestroyAll(bool tellComponents) {
    if (tellComponents) {
        for (auto& b : bodies) {
            // The velocities go back to the components, which no longer have a body to ask;
            // AddBody starts from them if the body is registered again.
            b->rb->velocity_ = FromBt(b->body->getLinearVelocity());
            b->rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
            b->rb->entry_ = nullptr;
        }
        for (WheelEntry& w : wheels) w.wheel->ClearContact();
    }
    for (auto& c : colliders)
        if (c->object) world->removeCollisionObject(c->object.get());
    for (auto& b : bodies) world->removeRigidBody(b->body.get());
    colliderIndex.clear();
    bodyIndex.clear();
    wheels.clear();
    // Bodies first: their compounds point at the colliders' shapes.
    bodies.clear();
    // Retired colliders' shapes can still be children of a compound too, so they also have to
    // outlive the bodies.
    retired.clear();
    colliders.clear();
}

// Leaves an empty world with default settings. The components are told they are out but are not
// added again here; registering them anew is left to the caller. Freeing the world before its
// broadphase and dispatcher matters, as its destructor still uses them.
void PhysicsWorld::Impl::Reset() {
    DestroyAll(true);
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    onTriangle.reset();
    onTrianglePenetration.reset();
    config.reset();
    gravity = Vector3(0, -9.81f, 0);
    queriesHitTriggers = true;
    matrix.Reset();
    filtersDirty = false;
    contacts.Clear();
    steps = 0;
    // The largest value stands for no sync yet, so the next Sync does not take its early way out.
    syncedMoves = ~uint64_t{0};
    syncedEdits = ~uint64_t{0};
    nextOrder = 1;
    CreateWorld();
}

// Colliders of one body never touch, nor do two without a body, nor two triggers. Of the rest, a
// pair needs a dynamic body or a trigger: a kinematic platform passes through a static wall but is
// reported by a static trigger. The layer and pair tables come last. The answer is the same with a
// and b swapped as far as the owner and trigger rules go.
bool PhysicsWorld::Impl::MayTouch(const ColliderEntry& a, const ColliderEntry& b) const {
    if (&a == &b) return false;
    if (a.owner && a.owner == b.owner) return false;
    if (!a.owner && !b.owner) return false;
    if (a.trigger && b.trigger) return false;
    const bool dynamicA = a.owner && !a.owner->kinematic;
    const bool dynamicB = b.owner && !b.owner->kinematic;
    if (!dynamicA && !dynamicB && !a.trigger && !b.trigger) return false;
    if (!matrix.LayersCollide(a.layer, b.layer)) return false;
    return !matrix.PairIgnored(a.collider, b.collider);
}

// One permitted pair of colliders is enough, since a compound can mix layers and ignored
// colliders. The forbidden children are filtered later by ChildShapesMayTouch.
bool PhysicsWorld::Impl::ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
    return AnyCollider(a, [&](const ColliderEntry& ca) {
        return AnyCollider(b, [&](const ColliderEntry& cb) { return MayTouch(ca, cb); });
    });
}

// ---- Registration -----------------------------------------------------------------------

void PhysicsWorld::Impl::AddBody(Rigidbody* rb) {
    if (bodyIndex.count(rb)) return;
    NoteEdit();
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry& b = *entry;
    b.rb = rb;
    b.transform = &rb->transform();
    b.order = nextOrder++;
    // Bullet needs a shape at once; this empty compound serves until RebuildBody puts the
    // colliders in. They are not looked for here: the new bodiesVersion makes the next Sync
    // resolve each collider's owner again.
    b.compound = std::make_unique<btCompoundShape>();
    b.syncPose = b.lastPose = WorldPose(rb->transform());
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, b.compound.get(), b.inertiaPerKg * rb->mass_);
    info.m_startWorldTransform = ToBt(b.lastPose);
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    b.body->setFlags(0); // no gyroscopic terms
    b.body->setLinearVelocity(ToBt(rb->velocity_));
    b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
    b.mass = rb->mass_;
    b.kinematic = rb->isKinematic_;
    b.hasCenterOfMass = rb->hasCenterOfMass_;
    b.centerOfMass = rb->centerOfMass_;
    // Must come before addRigidBody, which picks the collision group from the static and kinematic
    // flags.
    ApplyMassAndFlags(b);
    world->addRigidBody(b.body.get());
    // addRigidBody gives a dynamic body the world's gravity, so a body that does not use gravity
    // has it taken away after that call.
    ApplyGravity(b);
    ApplyLocks(b, rb->constraints_);
    rb->entry_ = &b;
    bodyIndex[rb] = &b;
    bodies.push_back(std::move(entry));
    ++bodiesVersion;
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody* rb) {
    auto it = bodyIndex.find(rb);
    if (it == bodyIndex.end()) return;
    NoteEdit();
    BodyEntry& b = *it->second;
    rb->velocity_ = FromBt(b.body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(b.body->getAngularVelocity());
    rb->entry_ = nullptr;
    world->removeRigidBody(b.body.get());
    // The body's colliders stay registered. Clearing owner and built makes the next Sync build
    // them afresh, as static ones or under another body found further up, and bodiesVersion 0
    // drops the cached chain.
    for (auto& c : colliders) {
        if (c->owner != &b) continue;
        if (c->object) world->removeCollisionObject(c->object.get());
        c->object.reset();
        c->owner = nullptr;
        c->built = false;
        c->childIndex = -1;
        c->bodiesVersion = 0;
    }
    std::erase_if(retired, [&](const auto& c) { return c->owner == &b; });
    bodyIndex.erase(it);
    std::erase_if(bodies, [&](const auto& e) { return e.get() == &b; });
    ++bodiesVersion;
}

void PhysicsWorld::Impl::AddCollider(Collider* c) {
    NoteEdit();
    // Wheels are colliders without a Bullet shape: they cast rays in StepWheels and live in a list
    // of their own. Adding one twice has no effect.
    if (auto* wheel = dynamic_cast<WheelCollider*>(c)) {
        if (std::none_of(wheels.begin(), wheels.end(), [&](const WheelEntry& w) { return w.wheel == wheel; }))
            wheels.push_back(WheelEntry{wheel});
        return;
    }
    if (colliderIndex.count(c)) return;
    // The entry has no shape yet; the next Sync finds its owner and builds it.
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = c;
    entry->gameObject = &c->gameObject();
    entry->transform = &c->transform();
    entry->order = nextOrder++;
    colliderIndex[c] = entry.get();
    colliders.push_back(std::move(entry));
}

void PhysicsWorld::Impl::RemoveCollider(Collider* c) {
    NoteEdit();
    if (auto* wheel = dynamic_cast<WheelCollider*>(c)) {
        std::erase_if(wheels, [&](const WheelEntry& w) { return w.wheel == wheel; });
        return;
    }
    auto it = colliderIndex.find(c);
    if (it == colliderIndex.end()) return;
    ColliderEntry* e = it->second;
    colliderIndex.erase(it);
    if (e->object) {
        world->removeCollisionObject(e->object.get());
        e->object.reset();
    }
    auto pos = std::find_if(colliders.begin(), colliders.end(), [&](const auto& p) { return p.get() == e; });
    std::unique_ptr<ColliderEntry> owned = std::move(*pos);
    colliders.erase(pos);
    if (BodyEntry* owner = owned->owner) {
        // Its shape may still be a child of the owner's compound until the next sync.
        if (owned->childIndex >= 0 && owned->childIndex < static_cast<int>(owner->children.size()))
            owner->children[owned->childIndex] = nullptr;
        std::erase(owner->satellites, owned.get());
        owner->dirty = true;
        // The entry is kept alive for its shape, and RebuildBody drops it once the new compound is
        // in place. A collider without an owner is freed when this function returns.
        retired.push_back(std::move(owned));
    }
}

// ---- Rigidbody fields to Bullet --------------------------------------------------------

void PhysicsWorld::Impl::ApplyMassAndFlags(BodyEntry& b) {
    btRigidBody& body = *b.body;
    // A zero mass makes Bullet mark the body static; kinematic bodies are that plus the flag.
    if (b.kinematic) body.setMassProps(0, btVector3(0, 0, 0));
    else body.setMassProps(b.mass, b.inertiaPerKg * b.mass);
    // The flags are read after setMassProps because that call sets or clears the static bit
    // itself.
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // setMassProps changes the local inertia; this turns it into the world-space tensor for the
    // body's current rotation.
    body.updateInertiaTensor();
    ApplyActivation(b);
}

// Kinematic bodies and bodies with wheels are kept awake. When that ends, just this one state is
// undone, so a sleeping body stays asleep. The forced call is needed because setActivationState
// does not leave DISABLE_DEACTIVATION.
void PhysicsWorld::Impl::ApplyActivation(BodyEntry& b) {
    btRigidBody& body = *b.body;
    const bool neverSleeps = b.kinematic || b.wheels > 0;
    if (neverSleeps) body.forceActivationState(DISABLE_DEACTIVATION);
    else if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
}

// The flag stops Bullet from giving the body the world's gravity again, as it otherwise does in
// setGravity and addRigidBody; a zero gravity alone would be overwritten.
void PhysicsWorld::Impl::ApplyGravity(BodyEntry& b) {
    btRigidBody& body = *b.body;
    b.useGravity = b.rb->useGravity_;
    if (b.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// Picks up changes of the Rigidbody's fields.
void PhysicsWorld::Impl::ApplySettings(BodyEntry& b) {
    const Rigidbody& rb = *b.rb;
    if (rb.isKinematic_ != b.kinematic) {
        b.kinematic = rb.isKinematic_;
        b.dirty = true; // Bullet needs the body taken out and put back
    }
    if (rb.mass_ != b.mass) {
        b.mass = rb.mass_;
        // A dirty body is rebuilt in the same Sync, which applies the mass and gravity anyway.
        // Otherwise gravity follows the mass, because Bullet keeps it as a force worked out from
        // the mass.
        if (!b.dirty) {
            ApplyMassAndFlags(b);
            ApplyGravity(b);
        }
    }
    if (rb.useGravity_ != b.useGravity) ApplyGravity(b);
    if (static_cast<int>(rb.constraints_) != b.constraints) ApplyLocks(b, rb.constraints_);
    b.maxAngularVelocity = rb.maxAngularVelocity_;
    const Vector3& com = rb.centerOfMass_;
    // Without a custom centre of mass on either side, the stored coordinates do not matter and
    // cause no rebuild.
    if (rb.hasCenterOfMass_ != b.hasCenterOfMass ||
        (rb.hasCenterOfMass_ && !(com.x == b.centerOfMass.x && com.y == b.centerOfMass.y && com.z == b.centerOfMass.z)))
        b.dirty = true;
}

void PhysicsWorld::Impl::ApplyDamping(BodyEntry& b, float dt) {
    const Rigidbody& rb = *b.rb;
    if (b.dampingDt == dt && b.drag == rb.drag_ && b.angularDrag == rb.angularDrag_) return;
    b.dampingDt = dt;
    b.drag = rb.drag_;
    b.angularDrag = rb.angularDrag_;
    // Bullet scales velocity by (1 - d)^dt per step; choose d so that equals 1 / (1 + drag·dt).
    auto convert = [dt](float drag) {
        // With drag 1 and dt 0.02, kept is 1 / 1.02, about 0.9804, and d is 1 - 0.9804^50, about
        // 0.63; Bullet's (1 - 0.63)^0.02 gives 0.98 back. Negative drag counts as 0. Doubles are
        // used because the power 1/dt magnifies rounding. Step returns earlier for a dt of 0, so
        // the division is sound.
        const double kept = 1.0 / (1.0 + std::max(drag, 0.0f) * static_cast<double>(dt));
        return static_cast<btScalar>(1.0 - std::pow(kept, 1.0 / dt));
    };
    b.body->setDamping(convert(rb.drag_), convert(rb.angularDrag_));
}

// ---- The step ---------------------------------------------------------------------------

void PhysicsWorld::Impl::ApplyMoves(BodyEntry& b) {
    // Carries out the moves requested since the last step. A request for just a position or just a
    // rotation takes the other half from the current pose. The flags are cleared once read, so a
    // request holds for one step.
    if (!b.movePosition && !b.moveRotation) return;
    const Pose now = BodyPose(b);
    const Vector3 p = b.movePosition ? b.moveTo : now.position;
    const Quaternion q = b.moveRotation ? b.turnTo.normalized() : now.rotation;
    b.movePosition = b.moveRotation = false;
    const btTransform object = ToBt(p, q);
    if (b.kinematic) {
        // Only the pose changes: Bullet takes the kinematic velocity from the move.
        b.body->setWorldTransform(object * b.comOffset);
        PlaceSatellites(b, object);
    } else {
        Teleport(b, Pose{p, q, now.scale});
    }
    // Makes WriteBack store the pose even for a kinematic or sleeping body, which it would
    // otherwise skip.
    b.writeTransform = true;
}

// The owner stands until a parent changes somewhere or the set of bodies does. A null result is
// cached as well: the wheel then has no body, or one that is not registered here.
PhysicsWorld::Impl::BodyEntry* PhysicsWorld::Impl::WheelOwner(WheelEntry& w) {
    const uint64_t hierarchy = Transform::hierarchyChangeCount();
    if (w.bodiesVersion == bodiesVersion && w.hierarchyAt == hierarchy) return w.owner;
    w.hierarchyAt = hierarchy;
    w.bodiesVersion = bodiesVersion;
    auto it = bodyIndex.find(w.wheel->attachedRigidbody());
    w.owner = it == bodyIndex.end() ? nullptr : it->second;
    return w.owner;
}

// Works in passes over all wheels: prepare rays, cast them per body, share out masses, then
// simulate. Forces come last, so a wheel's ray and its body's view do not depend on what another
// wheel did in this step.
void PhysicsWorld::Impl::StepWheels(float dt) {
    for (auto& b : bodies) {
        // The counts are rebuilt each step, so a body that lost its wheels is back at 0 before
        // ApplyActivation decides whether it may sleep.
        b->wheels = 0;
        b->wheelSlot = kNoWheelSlot;
    }
    // The work entries are kept between steps: each field read below is set for every wheel
    // first (the hit only where `grounded` is set).
    wheelWork.resize(wheels.size());
    wheelRays.resize(wheels.size());
    wheelFilters.resize(wheels.size());
    wheelMeshRays.resize(wheels.size());
    btVector3 worldLo, worldHi;
    broadphase->getBroadphaseAabb(worldLo, worldHi);
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheels[i].wheel;
        WheelWork& s = wheelWork[i];
        s.wheel = w;
        s.body = WheelOwner(wheels[i]);
        s.grounded = false;
        s.groundBody = nullptr;
        s.cast = false;
        if (!s.body) {
            w->ClearContact();
            continue;
        }
        ++s.body->wheels;
        QueryFilter& filter = wheelFilters[i];
        filter.layers = matrix.CollisionMask(w->gameObject().layer());
        filter.triggers = false;
        filter.skipBody = s.body;
        filter.ignoring = w;
        WheelEntry& entry = wheels[i];
        // Ignored pairs are looked up for a wheel again just when the table's version changes. A
        // wheel in no such pair gets a null matrix, which spares the query the lookup for each
        // collider it meets.
        if (entry.pairsAt != matrix.pairsVersion()) {
            entry.pairsAt = matrix.pairsVersion();
            entry.inIgnoredPair = matrix.InAnyPair(w);
        }
        filter.matrix = entry.inIgnoredPair ? &matrix : nullptr;
        // rayOrigin() and rayDirection(), with the transform looked up once.
        const Transform& t = w->transform();
        s.origin = t.TransformPoint(w->center_);
        s.rotation = t.rotation();
        s.direction = s.rotation * Vector3::down;
        s.cast = PrepareRay(s.origin, s.direction, w->rayLength(), wheelRays[i], worldLo, worldHi);
    }
    // The rays of one body's wheels (enabled one after the other) share a broadphase look.
    for (size_t first = 0; first < wheelWork.size();) {
        // Takes a run of neighbouring wheels with the same body, cut when the group arrays are
        // full: with room for 4, a run of 6 wheels would be cast as 4 and 2. At least one wheel is
        // taken each time, so the loop ends. Wheels without a body are passed over.
        size_t end = first;
        size_t cast = 0;
        while (end < wheelWork.size() && wheelWork[end].body == wheelWork[first].body) {
            if (wheelWork[end].cast) groupIndex[cast++] = end;
            if (++end - first == groupIndex.size()) break;
        }
        if (wheelWork[first].body && cast > 0) {
            NearestOfRays(wheelRays.data(), wheelFilters.data(), wheelMeshRays.data(), groupIndex.data(), cast,
                          groupFound.data(), groupHit.data());
            for (size_t k = 0; k < cast; ++k) {
                if (!groupHit[k]) continue;
                const size_t i = groupIndex[k];
                WheelWork& s = wheelWork[i];
                s.grounded = true;
                s.hit = ToHit(wheelRays[i], groupFound[k]);
                // The collider's body as the last sync resolved it (RaycastHit::rigidbody()
                // would search the collider's parents for it again).
                const BodyEntry* owner = groupFound[k].entry->owner;
                s.groundBody = owner ? owner->rb : nullptr;
            }
        }
        first = end;
    }
    for (auto& b : bodies) ApplyActivation(*b);
    // Automatic sprung masses, per body, and the grounded wheels sharing each body. The bodies
    // in the order of their first wheel; each body's wheels gathered in one pass (a counting
    // sort, in wheel order), not searched for per body.
    wheelBodies.clear();
    for (WheelWork& s : wheelWork) {
        if (!s.body) continue;
        if (s.body->wheelSlot == kNoWheelSlot) {
            s.body->wheelSlot = wheelBodies.size();
            wheelBodies.push_back(s.body);
        }
        s.view = s.body->wheelSlot;
    }
    // For wheels on bodies A, A, B, A the counts are 0, 3, 1 and their running sums 0, 3, 4. Body
    // b's wheels then lie from wheelsFrom[b] up to wheelsFrom[b + 1], and wheelsOfBody becomes 0,
    // 1, 3, 2. The extra element at the front keeps this valid with no bodies at all.
    wheelsFrom.assign(wheelBodies.size() + 1, 0);
    for (const WheelWork& s : wheelWork)
        if (s.body) ++wheelsFrom[s.view + 1];
    for (size_t b = 0; b < wheelBodies.size(); ++b) wheelsFrom[b + 1] += wheelsFrom[b];
    wheelsOfBody.resize(wheelsFrom.back());
    // A separate cursor per body, so that wheelsFrom still holds the starts when the ranges are
    // read below.
    wheelsFill.assign(wheelsFrom.begin(), wheelsFrom.end() - 1);
    for (size_t i = 0; i < wheelWork.size(); ++i)
        if (wheelWork[i].body) wheelsOfBody[wheelsFill[wheelWork[i].view]++] = i;
    wheelViews.clear();
    for (size_t b = 0; b < wheelBodies.size(); ++b) {
        BodyEntry* body = wheelBodies[b];
        const Pose pose = BodyPose(*body);
        wheelViews.push_back(WheelCollider::BodyView::Of(*body->rb, pose.rotation));
        const Quaternion toLocal = Quaternion::Inverse(pose.rotation);
        wheelPoints.clear();
        int count = 0;
        for (size_t k = wheelsFrom[b]; k < wheelsFrom[b + 1]; ++k) {
            const WheelWork& s = wheelWork[wheelsOfBody[k]];
            // Wheel positions go into the body's frame, shifted and turned but not scaled, to be
            // set against its centre of mass.
            wheelPoints.push_back(toLocal * (s.origin - pose.position));
            count += s.grounded ? 1 : 0;
        }
        WheelCollider::DistributeMass(wheelPoints, body->rb->centerOfMass(), body->rb->mass_, wheelShares);
        for (size_t k = wheelsFrom[b]; k < wheelsFrom[b + 1]; ++k) {
            WheelWork& s = wheelWork[wheelsOfBody[k]];
            // The shares come in the order the points were pushed, so the offset within the body's
            // range finds the right one.
            s.sprung = wheelShares[k - wheelsFrom[b]];
            s.groundedOnBody = count;
        }
    }
    const float gravityMagnitude = gravity.magnitude();
    WheelCollider::Frame frame; // handed from wheel to wheel (a body's wheels come one after another)
    for (const WheelWork& s : wheelWork) {
        if (!s.body) continue;
        const float g = s.body->rb->useGravity_ ? gravityMagnitude : 0;
        // An airborne wheel gets a null hit; s.hit may still hold an earlier step's result, so it
        // must not be read without the grounded check.
        s.wheel->Simulate(dt, s.grounded ? &s.hit : nullptr, s.groundBody, wheelViews[s.view], s.origin,
                          s.rotation, frame, s.groundedOnBody, s.sprung, g);
    }
}

// awake must match bodies index by index, as Step fills it. It tells who was awake before the
// step, so a body that fell asleep during it still has its last motion written. Kinematic bodies
// are written just after a requested move.
void PhysicsWorld::Impl::WriteBack(const std::vector<bool>& awake) {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry& b = *bodies[i];
        const bool moved = b.kinematic ? b.writeTransform : (awake[i] || b.writeTransform);
        b.writeTransform = false;
        if (!moved) continue;
        const Pose pose = BodyPose(b);
        Transform& t = *b.transform;
        t.set_position(pose.position);
        t.set_rotation(pose.rotation);
        // Read back from the transform so that the next Sync finds exactly this pose and does not
        // teleport the body to where it already is.
        b.lastPose = WorldPose(t);
        // What the next sync would read, unless a transform of the chain moves before it.
        b.syncPose = b.lastPose;
        b.syncPoseAt = Transform::changeCount();
        // BodyPose made the object's transform from the body's just now.
        if (!b.satellites.empty()) PlaceSatellites(b, b.poseObject);
    }
}

// The order matters: Sync first, so that moves and wheels work on current shapes and owners;
// damping and wheel forces before Bullet steps; the contacts after WriteBack, when the transforms
// already show the result.
void PhysicsWorld::Impl::Step() {
    const float dt = Time::fixedDeltaTime();
    if (dt <= 0) return;
    Sync();
    for (auto& b : bodies) {
        ApplyMoves(*b);
        ApplyDamping(*b, dt);
    }
    StepWheels(dt);
    awakeBeforeStep.clear();
    for (auto& b : bodies) {
        b->stepStartVelocity = b->body->getLinearVelocity();
        awakeBeforeStep.push_back(b->body->isActive());
    }
    // With 0 substeps Bullet takes one step of exactly dt, with no time carried over and no
    // interpolated poses.
    world->stepSimulation(dt, 0, dt);
    ++steps;
    WriteBack(awakeBeforeStep);
    if (matrix.hasIgnoredPairs() && steps % 50 == 0) matrix.ForgetDeadPairs();
    ContactTracker::Hooks hooks;
    hooks.resolve = [](const btCollisionObject* o, int index) { return EntryOfObject(o, index); };
    hooks.interact = [this](const ColliderEntry& a, const ColliderEntry& b) { return MayTouch(a, b); };
    // Looks the collider up by its address alone, so the tracker can ask about one that has since
    // been removed.
    hooks.registered = [this](const Collider* c) { return colliderIndex.count(c) > 0; };
    contacts.Update(*dispatcher, hooks);
}

// ---- PhysicsWorld -----------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld world;
    // The static's initializer runs once, so the world is added to the engine's systems at the
    // first call of Get and not again.
    static const bool added = (Engine::AddSystem(&world), true);
    (void)added;
    return world;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because deleting through unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep() { impl_->Step(); }
void PhysicsWorld::OnReset() { impl_->Reset(); }

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::set_gravity(const Vector3& g) {
    impl_->gravity = g;
    impl_->world->setGravity(ToBt(g));
    // Bullet's own setGravity passes over sleeping bodies, so each body is set here as well, with
    // respect to its useGravity.
    for (auto& b : impl_->bodies) impl_->ApplyGravity(*b);
}

bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::set_queriesHitTriggers(bool on) { impl_->queriesHitTriggers = on; }
const CollisionMatrix& PhysicsWorld::matrix() const { return impl_->matrix; }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Nothing to do when the table already says so; this spares the next Sync from renewing the
    // pairs of every object.
    if (impl_->matrix.LayersCollide(a, b) == !ignore) return;
    impl_->matrix.IgnoreLayers(a, b, ignore);
    impl_->filtersDirty = true;
}

void PhysicsWorld::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
    // A null collider is ignored. As with layers, the change reaches pairs Bullet already holds at
    // the next Sync.
    if (!a || !b || impl_->matrix.PairIgnored(a, b) == ignore) return;
    impl_->matrix.IgnorePair(a, b, ignore);
    impl_->filtersDirty = true;
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }
int64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::Add(Rigidbody* body) { impl_->AddBody(body); }
void PhysicsWorld::Remove(Rigidbody* body) { impl_->RemoveBody(body); }
void PhysicsWorld::Add(Collider* collider) { impl_->AddCollider(collider); }
void PhysicsWorld::Remove(Collider* collider) { impl_->RemoveCollider(collider); }

} // namespace engine
