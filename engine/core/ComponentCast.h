#pragma once
#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

// dynamic_cast<T*> of a component, with whether its class derives from T remembered per class
// (and thread): a failed dynamic_cast walks the whole class tree comparing type names, and the
// look-ups by type (GetComponent, the UI's walks each frame) ask it of every component they pass.
// The answers sit in a small table indexed by the class's type_info address (a hash map's
// look-up cost as much as the cast it saved); a class whose slot another took is asked again.
// A successful cast is remembered as the distance from the Component part to the T part: in
// objects of one class that distance is always the same, so later casts are an addition
// (the UI's walks cast every component of every object to several interfaces each frame).
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    struct Slot {
        const std::type_info* type = nullptr;
        bool derives = false;
        std::ptrdiff_t offset = 0;
    };
    constexpr std::size_t kSlots = 64;
    thread_local Slot slots[kSlots];
    const std::type_info* type = &typeid(*c);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 3) % kSlots];
    if (slot.type != type) {
        T* cast = dynamic_cast<T*>(c);
        slot = Slot{type, cast != nullptr,
                    cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c) : std::ptrdiff_t{0}};
        return cast;
    }
    return slot.derives ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + slot.offset) : nullptr;
}

} // namespace engine
