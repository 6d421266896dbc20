/*
 * Builds scene nodes, attaches components and keeps each object's derived active state in step
 * with its own flag, its scene and its parent. SetActive changes only the object's own flag;
 * RefreshActive turns that into Awake, OnEnable and OnDisable calls and passes the change down the
 * tree. Those call-backs can re-enter this code, so flags are set before each call and tested
 * again after it. The searches walk the same tree from the world's roots, and destruction is
 * handed to the World.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name) { set_name(std::move(name)); }

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Create(std::move(name), std::make_unique<Transform>()); }

GameObject* GameObject::Create(std::string name, std::unique_ptr<Transform> t) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    if (!t) t = std::make_unique<Transform>();
    t->gameObject_ = go.get();
    t->transform_ = t.get();
    // Marked as awake here, so a later activation does not call Awake on the transform.
    t->awoken_ = true;
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    return World::Get().Adopt(std::move(go), World::Get().activeScene());
}

GameObject* GameObject::CreateUI(std::string name) {
    const TypeInfo* info = TypeRegistry::Get().Find("RectTransform");
    std::unique_ptr<Component> made = info && info->create ? info->create() : nullptr;
    std::unique_ptr<Transform> t(dynamic_cast<Transform*>(made.get()));
    // Both pointers hold the same object at this point, so one must let go. When the cast fails,
    // `made` keeps the component and frees it, and Create falls back to a plain Transform for the
    // null `t`.
    if (t) made.release();
    else Log::Error("No RectTransform type is registered; '" + name + "' gets a plain Transform");
    return Create(std::move(name), std::move(t));
}

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " is out of range 0..31 on '" + name() + "'");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    // Children keep their own flags, so reactivating a parent does not wake a child that was
    // switched off itself.
    if (activeSelf_ == active || destroyed_) return;
    TreeChanged();
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::CallBack(Component* c, const char* step, void (Component::*call)()) {
    try {
        (c->*call)();
    } catch (...) {
        // The exception stops here, so one failing component does not keep the others from their
        // call-backs.
        LogException(c->CallBackLabel(step), std::current_exception());
    }
}

void GameObject::RefreshActive() {
    const Transform* p = transform_->parent();
    bool now = activeSelf_ && !destroyed_ && scene_ && !scene_->isAssetScene() &&
               (p ? p->gameObject().activeInHierarchy_ : true);
    // Children depend only on this result and their own flags, so an unchanged result ends the
    // walk. Switching on an object under an inactive parent stops here, and its call-backs wait
    // for the parent.
    if (now == activeInHierarchy_) return;
    TreeChanged();
    activeInHierarchy_ = now;
    World::Get().SetAwake(this, now);
    // The Start pass lists only active objects: one waking up may have components to start.
    if (now) World::Get().AwaitStart(this);
    // Index loops: a call-back may attach components or change the hierarchy.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
        // The loop ends once a call-back flips the object's state. If an OnEnable deactivates the
        // object, the nested refresh has already run the OnDisable calls, and going on would
        // enable components on an inactive object.
        Component* c = components_[i].get();
        if (!c || c->destroying_) continue;
        if (now) {
            if (!c->awoken_) {
                // Set before the call, so a nested refresh from inside Awake cannot run it a
                // second time.
                c->awoken_ = true;
                CallBack(c, "Awake", &Component::Awake);
            }
            // Awake may have disabled the component or deactivated the object, so both are read
            // again here.
            if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_) {
                c->enableCalled_ = true;
                CallBack(c, "OnEnable", &Component::OnEnable);
            }
        } else {
            // Deactivation ends the object's routines, as destruction does.
            c->StopAllCoroutines();
            // Pairs each OnDisable with an earlier OnEnable: a component that was disabled all
            // along gets neither.
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                CallBack(c, "OnDisable", &Component::OnDisable);
            }
        }
    }
    // A copy, since the call-backs below may reparent children. Each child reads its parent's
    // current state, so the result holds even if that state changed during the loop above.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* child : kids) child->gameObject().RefreshActive();
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const TypeInfo* info = TypeRegistry::Get().Find(typeName);
    if (!info || !info->create) return nullptr;
    return AddComponent(info->create(), true);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, bool enabled) {
    // A rejected component is freed on return, as this function owns it.
    if (!component || destroyed_) return nullptr;
    Component* c = component.get();
    // The owner, transform and enabled flag must be in place before AttachInternal, because Awake
    // may use them.
    c->gameObject_ = this;
    c->transform_ = transform_;
    c->enabled_ = enabled;
    World::Get().Revisit(this);
    TreeChanged();
    components_.push_back(std::move(component));
    World::Get().AwaitStart(this);
    AttachInternal(c, enabled);
    return c;
}

void GameObject::AttachInternal(Component* c, bool enabled) {
    if (!activeInHierarchy_) return; // Awake waits for the first activation
    c->awoken_ = true;
    CallBack(c, "Awake", &Component::Awake);
    // Awake may have disabled or destroyed the component or deactivated the object. It may also
    // have toggled the object off and on, in which case the nested refresh already called OnEnable
    // and enableCalled_ prevents a second call.
    if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_ && !c->destroying_) {
        c->enableCalled_ = true;
        CallBack(c, "OnEnable", &Component::OnEnable);
    }
}

Component* GameObject::GetComponent(const std::string& typeName) const {
    const TypeInfo* info = TypeRegistry::Get().Find(typeName);
    for (const auto& c : components_) {
        if (!c || c->destroying_) continue;
        // A registered name matches that exact class, not classes derived from it. A name that is
        // not registered is compared with TypeName instead.
        if (info ? std::type_index(typeid(*c)) == info->type : c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

std::vector<Component*> GameObject::GetAllComponents() const {
    std::vector<Component*> out;
    GetAllComponents(out);
    return out;
}

void GameObject::GetAllComponents(std::vector<Component*>& out) const {
    out.clear();
    for (const auto& c : components_)
        if (c && !c->destroying_) out.push_back(c.get());
}

// Sorts by a key instead of walking the world. For a component in slot 2 of the second child of a
// root at world index 7, the climb collects 2 then 7, and the finished key is 7, 2, 0, 2. A
// component in slot 1 of the root itself gets 7, 0, 1 and comes first, because child numbers start
// at 1 and so sort after the 0 that marks an object's own components.
std::vector<Component*> GameObject::InFindOrder(const std::vector<Component*>& components) {
    // Each listed component's place in the walk: its root's creation slot, the child index of
    // each object below it (+1), then 0 and the component's slot, so an object's components
    // come before its children's.
    struct Placed {
        std::vector<size_t> key;
        Component* component;
    };
    std::vector<Placed> placed;
    const Scene* assets = World::Get().assetScene();
    for (Component* c : components) {
        if (!c || c->destroying_ || !c->gameObject_) continue;
        std::vector<size_t> path;
        bool listed = true;
        for (const GameObject* go = c->gameObject_;;) {
            // One inactive or destroyed ancestor rules the component out, so the climb can stop
            // early.
            if (go->destroyed_ || !go->activeSelf_) {
                listed = false;
                break;
            }
            const Transform* parent = go->transform_->parent();
            if (!parent) {
                // Only the root is tested for its scene and derived state; the objects below it
                // were checked through their own flags on the way up.
                listed = go->scene_ != assets && go->activeInHierarchy_;
                path.push_back(go->worldIndex_);
                break;
            }
            const auto& siblings = parent->children();
            path.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), go->transform_) -
                                               siblings.begin()) +
                           1);
            go = &parent->gameObject();
        }
        if (!listed) continue;
        std::reverse(path.begin(), path.end());
        path.push_back(0);
        const auto& slots = c->gameObject_->components_;
        path.push_back(static_cast<size_t>(
            std::find_if(slots.begin(), slots.end(), [c](const auto& slot) { return slot.get() == c; }) -
            slots.begin()));
        placed.push_back({std::move(path), c});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.key < b.key; });
    std::vector<Component*> out;
    out.reserve(placed.size());
    for (const Placed& p : placed) out.push_back(p.component);
    return out;
}

std::vector<GameObject*> GameObject::SelfAndDescendants(bool includeInactive) const {
    std::vector<GameObject*> out;
    // Without this exception a template would yield an empty list whenever inactive objects are
    // left out.
    bool asset = scene_ && scene_->isAssetScene();
    if (!includeInactive && !activeInHierarchy_ && !asset) return out;
    // Templates are never active in the hierarchy, so below the start their own flags count.
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (go->destroyed_) continue;
        // Skipping happens before the children are pushed, so the whole subtree is left out.
        if (!includeInactive && !go->activeSelf_) continue;
        out.push_back(const_cast<GameObject*>(go));
        const auto& kids = go->transform_->children();
        // Pushed in reverse so that the first child is popped first. With children B and C, C goes
        // in before B, and B's whole subtree is listed before C.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

namespace {
GameObject* FindInTree(GameObject* root, const std::string& name) {
    for (GameObject* go : root->SelfAndDescendants(false))
        if (go->name() == name) return go;
    return nullptr;
}
} // namespace

GameObject* GameObject::Find(const std::string& nameOrPath) {
    auto roots = World::Get().Roots();
    if (nameOrPath.find('/') != std::string::npos) {
        // A path: the first name is a root, the rest walks down from it.
        std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
        // For "/Robot/Arm/Hand" the leading slash is dropped, "Robot" is matched against the roots
        // and "Arm/Hand" is looked up below it. Several roots may share the name, so one where the
        // rest is not found does not end the search.
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() != first || !r->activeInHierarchy()) continue;
            Transform* t = r->transform().Find(path.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* r : roots)
        if (GameObject* go = FindInTree(r, nameOrPath)) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (GameObject* r : World::Get().Roots())
        for (GameObject* go : r->SelfAndDescendants(false))
            if (go->tag_ == tag) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* r : World::Get().Roots())
        for (GameObject* go : r->SelfAndDescendants(false))
            if (go->tag_ == tag) out.push_back(go);
    return out;
}

void Destroy(Object* object, float delay) {
    // A positive delay becomes a due time on the scaled clock: 2 s asked for at time 10 is due at
    // 12. Otherwise -1 stands for no due time, meaning the end of the frame.
    if (object) World::Get().QueueDestroy(object, delay > 0 ? Time::time() + delay : -1);
}

void DestroyImmediate(Object* object) {
    if (object) World::Get().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || object->destroyed()) return;
    // The scene is changed on the root, so calling this on a child keeps the whole tree above and
    // beside it as well.
    GameObject* root = &object->transform().root().gameObject();
    if (root != object)
        Log::Warning("DontDestroyOnLoad on '" + object->name() + "' keeps its root '" + root->name() + "'");
    World::Get().MoveToScene(root, World::Get().persistentScene());
}

} // namespace engine
