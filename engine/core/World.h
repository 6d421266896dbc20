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
    // The object became active in the hierarchy, or stopped being so (or was destroyed).
    void SetAwake(const GameObject* object, bool awake);
    // A component was added to the object or enabled: every frame pass must look at it again.
    void Revisit(const GameObject* object);
    static GameObject* ParentObject(const GameObject* object);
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
    std::vector<std::unique_ptr<Object>> graveyard_;   // destroyed, freed by CollectGarbage
    std::vector<PendingDestroy> pending_;
    // Slots in objects_ of the objects with components still to start, so the Start pass
    // visits only those (in creation order, as the other passes do).
    std::set<size_t> awaitingStart_;
    // Per slot of objects_, what the frame passes may pass by without touching the object: a
    // FrameCall bit once every enabled component on it keeps that call's empty default (cleared
    // when a component is added or enabled), and kAsleep while it is inactive or gone.
    static constexpr uint8_t kAsleep = 0x80;
    std::vector<uint8_t> passSkips_;
    // Per slot and FrameCall, in attach order, the components that pass may call (enabled, not
    // keeping the default), so that it reads only those; valid while the slot's kListed bit for
    // that call is set. Cleared as the skip bits are (a component added or enabled) and when the
    // garbage is collected (destroyed components are freed only then).
    static constexpr int kListedShift = 3; // bits 3..5, one per FrameCall
    struct CallLists {
        std::vector<Component*> of[3];
    };
    std::vector<CallLists> callLists_;
    // Lists the slot's components for every call whose list is not valid: one walk over a newly
    // seen object's components serves the three passes that each come to it in turn.
    void ListCalls(size_t slot, const GameObject& go);
    // Per FrameCall, one bit per slot: set while the slot is awake and that pass may not pass it
    // by (passSkips_ as a bitmap, kept with it by SyncLive), so that a pass finds its few objects
    // among thousands a word of 64 slots at a time.
    std::vector<uint64_t> live_[3];
    void SyncLive(size_t slot);
    void RebuildLive();
    int passDepth_ = 0;
};

} // namespace engine
