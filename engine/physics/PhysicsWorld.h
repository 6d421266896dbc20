#pragma once
#include "engine/core/Engine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/RaycastHit.h"

#include <memory>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
enum class QueryTriggerInteraction;

// The Bullet world behind the physics components, an EngineSystem made on first use.
// Each fixed step, after FixedUpdate (PhysicsStep):
//   1. sync: colliders and bodies added, removed or changed, transforms written since the
//      last step (teleports), pending MovePosition/MoveRotation;
//   2. wheel colliders (rays, suspension, tyres, spin), in the order they were enabled;
//   3. one Bullet step of exactly fixedDeltaTime;
//   4. the transforms of moving bodies follow them;
//   5. contact and trigger call-backs (ContactTracker).
// Queries sync first, so they see what was added or moved earlier in the same call-back.
// Engine::Reset empties the world and restores gravity, the layer matrix and the settings.
// Use it through the components and the Physics facade.
class PhysicsWorld : public EngineSystem {
public:
    static PhysicsWorld& Get();
    ~PhysicsWorld() override;

    void PhysicsStep() override;
    void OnReset() override;

    Vector3 gravity() const;
    void set_gravity(const Vector3& g);
    bool queriesHitTriggers() const;
    void set_queriesHitTriggers(bool on);
    const CollisionMatrix& matrix() const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    void IgnoreCollision(const Collider* a, const Collider* b, bool ignore);

    // Brings Bullet up to date with the components and transforms.
    void SyncTransforms();

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit, int layerMask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, RaycastHit* hit,
                    int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);

    // Physics steps run since the last reset.
    int64_t stepCount() const;

    // Kept by the components while they are enabled on an active object.
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    PhysicsWorld();
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
