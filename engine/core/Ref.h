#pragma once
#include "engine/core/Object.h"

#include <type_traits>

namespace engine {

// A weak, generation-checked handle to an engine object. It reads as empty (false,
// Get() == nullptr) once the object is destroyed, so code can keep handles across
// frames and test them the way it would test a destroyed object for "none".
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}
    Ref(T& object) : id_(object.id()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId id() const { return id_; }

    // Handles compare by identity; two empty handles are equal, and a handle to a
    // destroyed object equals an empty one (it reads as none).
    template <class U>
    bool operator==(const Ref<U>& other) const { return Object::Resolve(id_) == Object::Resolve(other.id()); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    // A checked down-cast: empty when the object is not a U.
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    void Reset() { id_ = {}; }

private:
    ObjectId id_;
};

} // namespace engine
