#pragma once
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <limits>
#include <vector>

namespace engine {

class Collider;

// Whether a query sees trigger colliders: as Physics::queriesHitTriggers says (on by
// default), never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The physics settings and queries. Queries see the colliders enabled on active objects,
// where their transforms are now (the world syncs first); wheel colliders are not in them.
// A layer mask has bit i set for layer i. An infinite distance means 100 km; a ray or
// sphere that starts inside a collider does not report it.
class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Default (0, -9.81, 0) m/s².
    static Vector3 gravity();
    static void set_gravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool on);

    // The closest hit along the ray, if any within maxDistance.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest hit of every collider on the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; hit.distance is how far its centre travelled.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders touching or inside the sphere, each once, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The 32 × 32 layer matrix: whether colliders on layers a and b meet (contacts,
    // triggers and the wheel colliders' rays). All pairs meet at first.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Bit i set when `layer` meets layer i.
    static int GetLayerCollisionMask(int layer);
    // Stops (or restores) contacts and triggers between two colliders.
    static void IgnoreCollision(const Collider* a, const Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // Applies transform changes to the physics world now (queries do this themselves).
    static void SyncTransforms();
};

} // namespace engine
