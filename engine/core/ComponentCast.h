#pragma once
#include "engine/core/Component.h"

#include <typeinfo>
#include <unordered_map>

namespace engine {

// dynamic_cast<T*> of a component, with whether its class derives from T remembered per class
// (and thread): a failed dynamic_cast walks the whole class tree comparing type names, and the
// look-ups by type (GetComponent, the UI's walks each frame) ask it of every component they pass.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    thread_local std::unordered_map<const std::type_info*, bool> derives;
    const std::type_info* type = &typeid(*c);
    auto it = derives.find(type);
    if (it == derives.end()) it = derives.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
    return it->second ? dynamic_cast<T*>(c) : nullptr;
}

} // namespace engine
