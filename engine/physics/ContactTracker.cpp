#include "engine/physics/ContactTracker.h"

#include "engine/core/GameObject.h"
#include "engine/core/SafeCall.h"
#include "engine/physics/Rigidbody.h"

#include <deque>
#include <vector>

namespace engine::detail {

ContactTracker::Side ContactTracker::SideOf(const ColliderEntry& e) {
    Side s;
    s.collider = e.collider;
    if (e.owner) {
        s.body = e.owner->rb;
        s.velocity = FromBt(e.owner->stepStartVelocity);
    }
    return s;
}

void ContactTracker::Update(btDispatcher& dispatcher, const Hooks& hooks) {
    std::map<Key, Pair> current;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderEntry* c0 = hooks.resolve(m->getBody0(), p.m_index0);
            ColliderEntry* c1 = hooks.resolve(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1 || !hooks.interact(*c0, *c1)) continue;
            const bool trigger = c0->trigger || c1->trigger;
            if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
            const bool flip = c1->order < c0->order;
            const ColliderEntry& a = flip ? *c1 : *c0;
            const ColliderEntry& b = flip ? *c0 : *c1;
            auto [it, added] = current.try_emplace(Key{a.order, b.order});
            Pair& pair = it->second;
            if (added) {
                pair.a = SideOf(a);
                pair.b = SideOf(b);
                pair.trigger = trigger;
            }
            if (trigger) continue;
            // Bullet's normal points from body 1 to body 0.
            const Vector3 normal = flip ? -FromBt(p.m_normalWorldOnB) : FromBt(p.m_normalWorldOnB);
            ContactPoint cp;
            cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            cp.normal = normal;
            cp.separation = p.getDistance();
            cp.thisCollider = a.collider;
            cp.otherCollider = b.collider;
            pair.points.push_back(cp);
            pair.impulseOnA += normal * p.getAppliedImpulse();
        }
    }

    // Events in key order; a key present in both steps stays, else it begins or ends.
    std::vector<std::pair<const Pair*, Phase>> events;
    auto prev = previous_.begin();
    auto cur = current.begin();
    std::vector<Pair> ended;
    ended.reserve(previous_.size());
    while (prev != previous_.end() || cur != current.end()) {
        if (cur == current.end() || (prev != previous_.end() && prev->first < cur->first)) {
            const Pair& old = prev->second;
            Collider* a = old.a.collider.Get();
            Collider* b = old.b.collider.Get();
            if (a && b && hooks.registered(a) && hooks.registered(b)) {
                ended.push_back(old);
                ended.back().points.clear();
                ended.back().impulseOnA = Vector3::zero;
                events.emplace_back(&ended.back(), Phase::Exit);
            }
            ++prev;
        } else if (prev == previous_.end() || cur->first < prev->first) {
            events.emplace_back(&cur->second, Phase::Enter);
            ++cur;
        } else {
            events.emplace_back(&cur->second, Phase::Stay);
            ++prev;
            ++cur;
        }
    }
    // The call-backs run on this step's pairs; they become the last step's afterwards unless
    // a call-back cleared the tracker meanwhile.
    const uint64_t clears = clears_;
    for (const auto& [pair, phase] : events) Send(*pair, phase);
    if (clears_ == clears) previous_ = std::move(current);
}

Collision ContactTracker::MakeCollision(const Pair& pair, bool fromA, Phase phase) {
    const Side& self = fromA ? pair.a : pair.b;
    const Side& other = fromA ? pair.b : pair.a;
    Collision c;
    c.collider = other.collider.Get();
    c.rigidbody = other.body.Get();
    c.gameObject = c.collider ? &c.collider->gameObject() : nullptr;
    c.relativeVelocity = other.velocity - self.velocity;
    if (phase == Phase::Exit) return c;
    c.impulse = fromA ? pair.impulseOnA : -pair.impulseOnA;
    c.contacts = pair.points;
    if (!fromA)
        for (ContactPoint& p : c.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    return c;
}

namespace {
// The objects that hear about a side: the rigid body's, then the collider's own.
struct Receivers {
    Ref<GameObject> first, second;
};

Receivers ReceiversOf(Collider* collider, Rigidbody* body) {
    Receivers out;
    if (body) out.first = &body->gameObject();
    if (!body || &body->gameObject() != &collider->gameObject())
        (body ? out.second : out.first) = &collider->gameObject();
    return out;
}

const char* StepName(Component::PhysicsCall call) {
    static const char* names[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit",
                                  "OnTriggerEnter",   "OnTriggerStay",   "OnTriggerExit"};
    return names[static_cast<int>(call)];
}

// The components of a receiver, listed afresh for each delivery into lists kept between
// deliveries (one per nesting level: a call-back that steps the world delivers again while
// its own list is being walked). A deque, so a new level leaves the outer lists in place.
class ComponentLists {
public:
    std::vector<Component*>& Enter() {
        if (depth_ == lists_.size()) lists_.emplace_back();
        return lists_[depth_++];
    }
    void Leave() { --depth_; }

private:
    std::deque<std::vector<Component*>> lists_;
    size_t depth_ = 0;
};
ComponentLists gLists;

// Calls every component of the receivers, skipping those whose class keeps the empty
// default. The log line naming the component is built only when a call throws.
template <class F>
void Deliver(const Receivers& receivers, Component::PhysicsCall step, F&& call) {
    std::vector<Component*>& list = gLists.Enter();
    struct Leave {
        ~Leave() { gLists.Leave(); }
    } leave;
    for (const Ref<GameObject>* r : {&receivers.first, &receivers.second}) {
        GameObject* go = r->Get();
        if (!go) continue;
        go->GetAllComponents(list);
        for (Component* c : list) {
            Ref<Component> alive(c);
            if (!alive || c->KeepsDefault(step)) continue;
            try {
                call(*c);
            } catch (...) {
                LogException(c->CallBackLabel(StepName(step)), std::current_exception());
            }
        }
    }
}

Component::PhysicsCall CallOf(bool trigger, int phase) {
    return static_cast<Component::PhysicsCall>((trigger ? 3 : 0) + phase);
}

// Whether some component of the receivers may handle `step`.
bool AnyHandles(const Receivers& receivers, Component::PhysicsCall step) {
    std::vector<Component*>& list = gLists.Enter();
    struct Leave {
        ~Leave() { gLists.Leave(); }
    } leave;
    for (const Ref<GameObject>* r : {&receivers.first, &receivers.second}) {
        if (GameObject* go = r->Get()) {
            go->GetAllComponents(list);
            for (Component* c : list)
                if (!c->KeepsDefault(step)) return true;
        }
    }
    return false;
}
} // namespace

void ContactTracker::Send(const Pair& pair, Phase phase) {
    for (bool fromA : {true, false}) {
        // An earlier call-back may have destroyed either collider.
        Collider* self = (fromA ? pair.a : pair.b).collider.Get();
        Collider* other = (fromA ? pair.b : pair.a).collider.Get();
        if (!self || !other) return;
        const Receivers receivers = ReceiversOf(self, (fromA ? pair.a : pair.b).body.Get());
        const Component::PhysicsCall step = CallOf(pair.trigger, static_cast<int>(phase));
        if (pair.trigger) {
            Deliver(receivers, step, [&](Component& c) {
                Collider* o = (fromA ? pair.b : pair.a).collider.Get();
                if (!o) return;
                if (phase == Phase::Enter) c.OnTriggerEnter(*o);
                else if (phase == Phase::Stay) c.OnTriggerStay(*o);
                else c.OnTriggerExit(*o);
            });
        } else {
            // The collision (a copy of the contact points) only for a side someone listens on.
            if (!AnyHandles(receivers, step)) continue;
            const Collision collision = MakeCollision(pair, fromA, phase);
            Deliver(receivers, step, [&](Component& c) {
                if (phase == Phase::Enter) c.OnCollisionEnter(collision);
                else if (phase == Phase::Stay) c.OnCollisionStay(collision);
                else c.OnCollisionExit(collision);
            });
        }
    }
}

} // namespace engine::detail
