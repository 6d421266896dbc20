#pragma once
#include "engine/core/Object.h"

#include <stdexcept>
#include <type_traits>
#include <typeinfo>

namespace engine {

// What `*` and `->` on an empty handle do. Debug builds stop at the fault (an assertion that
// names the type); release builds (NDEBUG) throw EmptyRefError, which the guard around every
// call-back logs with the component and step, and the frame goes on.
enum class EmptyRefAction { Assert, Throw };
EmptyRefAction GetEmptyRefAction();
// For tests of both forms; the build chooses the default.
void SetEmptyRefAction(EmptyRefAction action);

class EmptyRefError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {
[[noreturn]] void EmptyRefAccess(const std::type_info& type);
}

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
    // Use through an empty or destroyed handle is a fault (see EmptyRefAction); test the
    // handle or use Get() where "none" is expected.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId id() const { return id_; }

    // Handles compare by identity; two empty handles are equal, and a handle to a
    // destroyed object equals an empty one (it reads as none).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Object::Resolve(id_) == Object::Resolve(other.id());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    // A checked down-cast: empty when the object is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    void Reset() { id_ = {}; }

private:
    T* Checked() const {
        T* object = Get();
        if (object == nullptr) [[unlikely]]
            detail::EmptyRefAccess(typeid(T));
        return object;
    }

    ObjectId id_;
};

} // namespace engine
