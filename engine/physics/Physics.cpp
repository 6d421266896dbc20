/*
 * Gives game code static physics calls and passes them on to the world that PhysicsWorld::Get()
 * returns. It keeps no state of its own: settings, queries and ignore rules all live in that
 * world, which is fetched anew on every call. The overloads differ only in the order of their
 * arguments and in whether a hit is wanted. Changes to the ignore rules go through the world,
 * while the questions about them read its matrix directly.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::set_gravity(const Vector3& g) { PhysicsWorld::Get().set_gravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers(); }
void Physics::set_queriesHitTriggers(bool on) { PhysicsWorld::Get().set_queriesHitTriggers(on); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, &hit, layerMask, triggers);
}

// The same cast as above with hit and maxDistance swapped. The type of the third argument picks
// the overload.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, &hit, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The null hit asks only whether something was struck.
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, nullptr, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // The world takes the distance before the hit, the other way round from this signature.
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, &hit, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, triggers);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    // Gathers the whole list of overlaps just to see whether it is empty, so it costs as much as
    // OverlapSphere.
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore);
}
// The matrix stores which layers do collide, hence the negation.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().matrix().LayersCollide(a, b); }
int Physics::GetLayerCollisionMask(int layer) {
    // The mask is cast to int to match the layerMask arguments of the queries, so it can be passed
    // straight to them.
    return static_cast<int>(PhysicsWorld::Get().matrix().CollisionMask(layer));
}

void Physics::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
    PhysicsWorld::Get().IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    return PhysicsWorld::Get().matrix().PairIgnored(a, b);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

} // namespace engine
