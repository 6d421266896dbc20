/*
 * Keeps component types findable by name and by C++ type, and turns object ids into typed
 * pointers. Both maps point into records that types_ owns, so lookups share one record.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"

namespace engine {

Object* detail::ResolveAs(ObjectId id, const std::type_info&, Object* (*pick)(Object*)) {
    Object* o = Object::Resolve(id);
    if (!o) return nullptr;
    // The object itself wins; only when it doesn't match are a GameObject's components tried,
    // first match first.
    if (Object* direct = pick(o)) return direct;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        for (Component* c : go->GetAllComponents())
            if (Object* match = pick(c)) return match;
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Insert(TypeInfo info) {
    if (auto it = byName_.find(info.name); it != byName_.end()) {
        // Must precede the move, which overwrites the old type key. Reusing the record keeps
        // pointers to it valid.
        byType_.erase(it->second->type);
        *it->second = std::move(info);
        byType_[it->second->type] = it->second;
        return *it->second;
    }
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo* t = types_.back().get();
    byName_[t->name] = t;
    byType_[t->type] = t;
    return *t;
}

void TypeRegistry::Unregister(const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return;
    TypeInfo* info = it->second;
    byName_.erase(it);
    // With one type registered as "A" then "B", byType_ holds B's record, so unregistering "A"
    // leaves that entry alone. The record stays in types_.
    if (auto t = byType_.find(info->type); t != byType_.end() && t->second == info) byType_.erase(t);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

} // namespace engine
