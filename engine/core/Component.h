#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Transform;
struct Collision;

// Base of every behaviour attached to a GameObject. The engine calls the virtual steps:
// Awake once when the component first exists on an active object, OnEnable/OnDisable each
// time it becomes (in)active, Start once before its first Update or FixedUpdate, then the
// per-frame and per-physics-step calls, and OnDestroy when it is destroyed after Awake.
class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return *transform_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Shortcuts to the owner's components.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines belong to the component that starts them: they stop with it and when its
    // object is deactivated. The body runs synchronously up to its first suspension.
    RoutineHandle StartCoroutine(Routine routine);
    RoutineHandle StartCoroutine(std::string name, Routine routine);
    void StopCoroutine(const std::string& name);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // The name of the concrete class, for logs (the registered name when there is one).
    std::string TypeName() const;
    // How a call-back's failure is logged: "<type>.<step> on '<object>'" (made only when one
    // throws: the frame's calls run by the thousand).
    std::string CallBackLabel(std::string_view step) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults of the frame's steps note that they ran (as the physics call-backs below
    // do), so the frame loop skips them from then on.
    virtual void Update() { MarkDefault(FrameCall::Update); }
    virtual void LateUpdate() { MarkDefault(FrameCall::LateUpdate); }
    virtual void FixedUpdate() { MarkDefault(FrameCall::FixedUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics call-backs, after each physics step, to every component on the object of the
    // rigid body (and on the collider's own object when that is another one), disabled
    // components included. Contacts: begin, each step while touching, end. Triggers: the
    // other collider entering, staying in, leaving a trigger. The defaults do nothing and
    // note that they ran, so the physics skips them from then on; an override need not (and
    // should not) call them.
    virtual void OnCollisionEnter(const Collision&) { MarkDefault(PhysicsCall::CollisionEnter); }
    virtual void OnCollisionStay(const Collision&) { MarkDefault(PhysicsCall::CollisionStay); }
    virtual void OnCollisionExit(const Collision&) { MarkDefault(PhysicsCall::CollisionExit); }
    virtual void OnTriggerEnter(Collider&) { MarkDefault(PhysicsCall::TriggerEnter); }
    virtual void OnTriggerStay(Collider&) { MarkDefault(PhysicsCall::TriggerStay); }
    virtual void OnTriggerExit(Collider&) { MarkDefault(PhysicsCall::TriggerExit); }

    enum class PhysicsCall : uint8_t {
        CollisionEnter,
        CollisionStay,
        CollisionExit,
        TriggerEnter,
        TriggerStay,
        TriggerExit
    };
    // Whether this component's class is known to keep the empty default of `call`.
    bool KeepsDefault(PhysicsCall call) const { return (defaultCalls_ >> static_cast<int>(call)) & 1u; }
    enum class FrameCall : uint8_t { Update, LateUpdate, FixedUpdate };
    bool KeepsDefault(FrameCall call) const { return (defaultFrameCalls_ >> static_cast<int>(call)) & 1u; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr; // the owner's, which it keeps for life
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    uint8_t defaultCalls_ = 0;      // PhysicsCall bits of the defaults that have run
    uint8_t defaultFrameCalls_ = 0; // FrameCall bits likewise

    void MarkDefault(PhysicsCall call) { defaultCalls_ |= static_cast<uint8_t>(1u << static_cast<int>(call)); }
    void MarkDefault(FrameCall call) { defaultFrameCalls_ |= static_cast<uint8_t>(1u << static_cast<int>(call)); }
};

} // namespace engine
