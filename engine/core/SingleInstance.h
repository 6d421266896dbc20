#pragma once
#include "engine/core/Ref.h"

namespace engine {

// The one live instance of a component type, kept in the type's static `Instance` field:
//     static engine::SingleInstance<CarManager> Instance;   // in the class
//     Instance = this;                                       // where the type publishes itself
// It holds a handle, so it reads as none as soon as the instance is destroyed; nothing has to
// clear it. Publishing another instance replaces the first.
template <class T>
class SingleInstance {
public:
    SingleInstance& operator=(T* instance) {
        ref_ = Ref<T>(instance);
        return *this;
    }
    SingleInstance& operator=(std::nullptr_t) {
        ref_.Reset();
        return *this;
    }

    T* Get() const { return ref_.Get(); }
    operator T*() const { return ref_.Get(); }
    // Fails loudly, like any handle, when there is no live instance.
    T* operator->() const { return &*ref_; }
    T& operator*() const { return *ref_; }
    explicit operator bool() const { return ref_.Get() != nullptr; }

    bool operator==(const T* other) const { return ref_.Get() == other; }
    bool operator==(std::nullptr_t) const { return ref_.Get() == nullptr; }

private:
    Ref<T> ref_;
};

} // namespace engine
