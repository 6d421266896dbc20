#pragma once
// Internal to engine/physics: turns Bullet's contact manifolds after a step into the
// OnCollision* and OnTrigger* call-backs.
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsEntries.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace engine::detail {

// Pairs are keyed by the two colliders' enable order. A solid pair touches while some point
// of its manifolds is closer than kContactOffset; a trigger pair while the shapes overlap.
// Begin/stay/end come from comparing the touching pairs of this step with the last one's.
// A pair whose collider left the world (disabled, destroyed) ends without a call-back.
// Call-backs go, for each side, to every component of the rigid body's object and then of
// the collider's object when that is another one; per step, pairs in key order.
class ContactTracker {
public:
    static constexpr float kContactOffset = 0.01f; // m

    struct Hooks {
        // The collider of a Bullet object (a compound body's child `index`), or nullptr.
        std::function<ColliderEntry*(const btCollisionObject*, int index)> resolve;
        // Whether the two may touch at all (layers, ignores, triggers, same body).
        std::function<bool(const ColliderEntry&, const ColliderEntry&)> interact;
        // Whether the collider is still in the world.
        std::function<bool(const Collider*)> registered;
    };

    void Update(btDispatcher& dispatcher, const Hooks& hooks);
    void Clear() {
        previous_.clear();
        ++clears_;
    }

private:
    using Key = std::pair<uint64_t, uint64_t>;
    struct Side {
        Ref<Collider> collider;
        Ref<Rigidbody> body;
        Vector3 velocity; // at the start of the step
    };
    struct Pair {
        Side a, b;
        bool trigger = false;
        Vector3 impulseOnA;
        std::vector<ContactPoint> points; // seen from a
    };
    enum class Phase { Enter, Stay, Exit };

    static Side SideOf(const ColliderEntry& e);
    static void Send(const Pair& pair, Phase phase);
    static Collision MakeCollision(const Pair& pair, bool fromA, Phase phase);

    std::map<Key, Pair> previous_;
    uint64_t clears_ = 0;
};

} // namespace engine::detail
