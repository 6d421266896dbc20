// Template members of GameObject and Component; included at the end of GameObject.h.
#pragma once
#include "engine/core/ComponentCast.h"
#include "engine/core/World.h"

namespace engine {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(AddComponent(std::move(c), true));
}

template <class T, class... Args>
T* GameObject::AddDisabledComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddDisabledComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(AddComponent(std::move(c), false));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (c && !c->destroying_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (c && !c->destroying_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    for (GameObject* go : SelfAndDescendants(includeInactive))
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* go : SelfAndDescendants(includeInactive))
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = World::ParentObject(go))
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (GameObject* root : World::Get().Roots())
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : World::Get().Roots())
        for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

template <class T>
T* Instantiate(const T* original, Transform* parent) {
    static_assert(std::is_base_of_v<Component, T>, "Instantiate<T> copies the object of a component");
    if (!original) return nullptr;
    GameObject* copy = Instantiate(&original->gameObject(), parent, false);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

} // namespace engine
