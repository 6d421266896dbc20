#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class Transform;

// A node of the scene: a name, tag, layer and active flag, a Transform and the components
// attached to it. The World owns every GameObject; code keeps Ref<GameObject> across frames.
class GameObject : public Object {
public:
    // Makes a new, active object at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    // Makes it with `transform` (a Transform subclass) in place of a plain Transform.
    static GameObject* Create(std::string name, std::unique_ptr<Transform> transform);
    // Makes a UI object: its transform is the type registered as "RectTransform" (the UI
    // module registers it); a plain Transform, with an error logged, when none is registered.
    static GameObject* CreateUI(std::string name = "GameObject");
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Active itself and through all its ancestors (and not a template held as an asset).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // True once destroyed (immediately or at the end of the frame of a Destroy).
    bool destroyed() const { return destroyed_; }

    // Attach a component: its Awake runs before this returns when the object is active
    // (otherwise on first activation), then OnEnable.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Attach a component that starts disabled: Awake still runs, OnEnable waits for enabling.
    template <class T, class... Args>
    T* AddDisabledComponent(Args&&... args);
    // Attach a component by its registered name; nullptr when no such type is registered.
    Component* AddComponent(const std::string& typeName);
    Component* AddComponent(std::unique_ptr<Component> component, bool enabled = true);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponent(const std::string& typeName) const;
    // All live components in attach order (Transform first).
    std::vector<Component*> GetAllComponents() const;
    // The same list into `out` (cleared first), for walks that reuse one list.
    void GetAllComponents(std::vector<Component*>& out) const;

    // Depth-first, in child order, this object first; inactive ones only when asked.
    std::vector<GameObject*> SelfAndDescendants(bool includeInactive) const;

    // Finding live objects, in creation order of the roots and depth first below them.
    static GameObject* Find(const std::string& nameOrPath); // active objects only
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    // Of these components, the ones FindObjectsOfType (active objects only) lists, in its order:
    // for a type that keeps a list of its live components instead of walking the whole world.
    static std::vector<Component*> InFindOrder(const std::vector<Component*>& components);

    // Counts changes to the shape of the object tree: objects made or destroyed, components
    // added or destroyed, parents and sibling order, scenes, active and enabled flags. While it
    // stays the same, a walk that reads only those finds what it found before.
    static std::uint64_t treeChangeCount() { return treeChanges_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);

    void AttachInternal(Component* c, bool enabled);
    // Re-derives activeInHierarchy for this subtree and runs the enable/disable steps.
    void RefreshActive();
    static void TreeChanged() { ++treeChanges_; }
    // Runs one of a component's call-backs (Awake, OnEnable, ...) and logs what it throws under
    // the component's CallBackLabel.
    static void CallBack(Component* c, const char* step, void (Component::*call)());
    static inline std::uint64_t treeChanges_ = 0;

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_; // attach order; slots emptied on destroy
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    size_t worldIndex_ = 0;      // slot in the World's object list
    bool awaitingStart_ = false; // listed in the World's Start pass
};

// Destroys an object (a GameObject with its children, or one component) at the end of the
// frame, or after `delay` seconds of scaled time.
void Destroy(Object* object, float delay = 0);
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0) {
    Destroy(ref.Get(), delay);
}
// Destroys it now: its OnDisable and OnDestroy run before this returns.
void DestroyImmediate(Object* object);
// Keeps a root object (and its children) across single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);

// A deep copy of an object tree (a template or a live object): editor fields are copied,
// references inside the tree point into the copy, listeners added at run time are not.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr);

} // namespace engine

#include "engine/core/GameObject.inl"
