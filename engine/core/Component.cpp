/*
 * Handles a component's enabled state, its coroutines and the names used for it in messages.
 * Coroutines are kept by the RoutineScheduler under the component's id, which is how the stop
 * calls find them. User callbacks go through SafeCall, labelled with the type name from the
 * registry or, failing that, from the demangled C++ name.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace engine {

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    GameObject::TreeChanged();
    enabled_ = on;
    if (on) World::Get().Revisit(gameObject_);
    // Before Awake, during destruction or on an inactive object, only the flag changes and no
    // callback runs.
    if (!awoken_ || destroying_ || !gameObject_->activeInHierarchy()) return;
    if (on && !enableCalled_) {
        // enableCalled_ pairs the callbacks: OnDisable runs only after an OnEnable. It is set
        // before the call, so a callback that toggles the component again sees the current state.
        enableCalled_ = true;
        SafeCall(TypeName() + ".OnEnable", [this] { OnEnable(); });
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        SafeCall(TypeName() + ".OnDisable", [this] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroying_ && gameObject_->activeInHierarchy(); }

const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

RoutineHandle Component::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

RoutineHandle Component::StartCoroutine(std::string name, Routine routine) {
    if (destroying_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine '" + name + "' not started: " + TypeName() + " on '" + gameObject_->name() +
                     "' is inactive");
        // The empty handle tells the caller that nothing was started.
        return {};
    }
    return RoutineScheduler::Get().Start(id(), std::move(name), std::move(routine),
                                         TypeName() + " on '" + gameObject_->name() + "'");
}

void Component::StopCoroutine(const std::string& name) { RoutineScheduler::Get().StopNamed(id(), name); }
void Component::StopCoroutine(RoutineHandle handle) { RoutineScheduler::Get().Stop(handle); }
void Component::StopAllCoroutines() { RoutineScheduler::Get().StopAll(id()); }

std::string Component::CallBackLabel(std::string_view step) const {
    return TypeName() + "." + std::string(step) + " on '" + gameObject_->name() + "'";
}

std::string Component::TypeName() const {
    // typeid of the object gives the most derived class, so subclasses need no override.
    const std::type_index type(typeid(*this));
    if (const TypeInfo* info = TypeRegistry::Get().FindByType(type)) return info->name;
    // Demangling is slow; an unregistered class's name is worked out once.
    static std::mutex lock;
    static std::unordered_map<std::type_index, std::string> demangledNames;
    std::lock_guard<std::mutex> hold(lock);
    // One lookup both finds and inserts; `added` is true only on the first request for this type.
    auto [it, added] = demangledNames.try_emplace(type);
    if (added) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
        // Falls back to the raw type name when demangling fails.
        it->second = status == 0 && demangled ? demangled : typeid(*this).name();
        // __cxa_demangle allocates its result with malloc, and free accepts the null of a failure.
        std::free(demangled);
    }
    // The name is copied for the caller while the lock is still held.
    return it->second;
}

} // namespace engine
