#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Owns every GameObject and the loaded scenes, and runs the lifecycle passes the frame
// loop asks for. Call-backs run for objects in creation order and, on one object, for
// components in attach order; an exception in one is logged and the pass goes on.
class World {
public:
    static World& Get();

    Scene* activeScene() const { return active_; }
    void SetActiveScene(Scene* scene);
    Scene* persistentScene() const { return persistent_; }
    Scene* assetScene() const { return assets_; }
    Scene* CreateScene(const std::string& name, int buildIndex);
    // Destroys the scene's objects now and forgets it.
    void UnloadScene(Scene* scene);
    // The loaded scenes the game sees (not the persistent or asset scenes).
    std::vector<Scene*> LoadedScenes() const;
    Scene* FindScene(int handle) const;

    // Live root objects of every scene but the asset scene, in creation order.
    std::vector<GameObject*> Roots() const;
    std::vector<GameObject*> RootsOf(const Scene* scene) const;
    size_t objectCount() const;

    // Lifecycle passes (the frame loop's steps).
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();

    // Destroy requests: at the end of the frame (or once scaled time reaches `at`).
    void QueueDestroy(Object* object, double at);
    // Carries out the destroys that are due; `frameEnd` includes the plain ones.
    void ProcessDestroys(bool frameEnd);
    void DestroyNow(Object* object);
    // Frees destroyed objects and compacts the lists. Only between passes.
    void CollectGarbage();

    // Destroys everything (every scene, persistent and assets included) and starts afresh.
    void Reset();

    // Used by GameObject.
    GameObject* Adopt(std::unique_ptr<GameObject> object, Scene* scene);
    // The object has a component that has not started yet.
    void AwaitStart(GameObject* object);
    static GameObject* ParentObject(const GameObject* object);
    // The object's activeInHierarchy or defaultPasses changed: copies them to its pass flags.
    void NoteFlags(const GameObject& object);
    void MoveToScene(GameObject* root, Scene* scene);

private:
    World();
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);
    static bool HasUnstarted(const GameObject& go);
    template <class F>
    void ForEachLiveComponent(const char* stepName, bool needStarted, Component::FrameCall call, F&& step);

    struct PendingDestroy {
        ObjectId id;
        double at; // < 0: end of this frame
    };

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    Scene* assets_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_; // creation order; emptied slots compacted later
    // Per slot of objects_: kActiveFlag when active in the hierarchy, and its defaultPasses
    // bits. The passes read these packed bytes instead of every object, so the many objects
    // they pass by (inactive, or with only default steps) cost no visit to their memory.
    static constexpr uint8_t kActiveFlag = 0x80;
    std::vector<uint8_t> passFlags_;
    std::vector<std::unique_ptr<Object>> graveyard_;   // destroyed, freed by CollectGarbage
    std::vector<PendingDestroy> pending_;
    // Slots in objects_ of the objects with components still to start, so the Start pass
    // visits only those (in creation order, as the other passes do).
    std::set<size_t> awaitingStart_;
    int passDepth_ = 0;
};

} // namespace engine
