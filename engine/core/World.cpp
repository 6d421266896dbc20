#include "engine/core/World.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

World& World::Get() {
    static World world;
    return world;
}

World::World() { Reset(); }

void World::SetActiveScene(Scene* scene) {
    if (scene && !scene->isAssetScene()) active_ = scene;
}

Scene* World::CreateScene(const std::string& name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(nextSceneHandle_++, name, buildIndex));
    return scenes_.back().get();
}

void World::UnloadScene(Scene* scene) {
    if (!scene || scene == persistent_ || scene == assets_) return;
    for (GameObject* root : RootsOf(scene)) DestroyGameObject(root);
    scene->set_loaded(false);
    if (active_ == scene) {
        active_ = nullptr;
        for (auto& s : scenes_)
            if (s.get() != scene && s.get() != persistent_ && s.get() != assets_ && s->isLoaded()) active_ = s.get();
    }
    // The Scene record itself stays until the next Reset so pointers to it stay valid.
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != persistent_ && s.get() != assets_ && s->isLoaded()) out.push_back(s.get());
    return out;
}

Scene* World::FindScene(int handle) const {
    for (auto& s : scenes_)
        if (s->handle() == handle) return s.get();
    return nullptr;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go && !go->destroyed_ && !go->transform_->parent() && go->scene_ != assets_) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> World::RootsOf(const Scene* scene) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go && !go->destroyed_ && !go->transform_->parent() && go->scene_ == scene) out.push_back(go.get());
    return out;
}

size_t World::objectCount() const {
    return std::count_if(objects_.begin(), objects_.end(), [](const auto& go) { return go && !go->destroyed_; });
}

GameObject* World::Adopt(std::unique_ptr<GameObject> object, Scene* scene) {
    GameObject* go = object.get();
    GameObject::TreeChanged();
    go->scene_ = scene ? scene : active_;
    go->worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    passSkips_.push_back(kAsleep);
    callLists_.emplace_back();
    for (auto& bits : live_)
        if (bits.size() * 64 < passSkips_.size()) bits.push_back(0); // the new slot sleeps
    AwaitStart(go);
    go->RefreshActive();
    return go;
}

void World::AwaitStart(GameObject* object) {
    if (object->awaitingStart_) return;
    object->awaitingStart_ = true;
    awaitingStart_.insert(object->worldIndex_);
}

void World::SetAwake(const GameObject* object, bool awake) {
    uint8_t& skips = passSkips_[object->worldIndex_];
    skips = awake ? (skips & ~kAsleep) : (skips | kAsleep);
    SyncLive(object->worldIndex_);
}

void World::Revisit(const GameObject* object) {
    if (object->destroyed_) return; // its slot may be another object's by now
    passSkips_[object->worldIndex_] &= kAsleep;
    SyncLive(object->worldIndex_);
}

void World::SyncLive(size_t slot) {
    const uint8_t skips = passSkips_[slot];
    const uint64_t mask = uint64_t{1} << (slot % 64);
    for (int call = 0; call < 3; ++call) {
        uint64_t& word = live_[call][slot / 64];
        word = (skips & (kAsleep | (1u << call))) ? (word & ~mask) : (word | mask);
    }
}

void World::RebuildLive() {
    for (auto& bits : live_) bits.assign((passSkips_.size() + 63) / 64, 0);
    for (size_t slot = 0; slot < passSkips_.size(); ++slot) SyncLive(slot);
}

GameObject* World::ParentObject(const GameObject* object) {
    Transform* p = object->transform().parent();
    return p ? &p->gameObject() : nullptr;
}

void World::MoveToScene(GameObject* root, Scene* scene) {
    if (!root || !scene) return;
    GameObject::TreeChanged();
    for (GameObject* go : root->SelfAndDescendants(true)) go->scene_ = scene;
    root->RefreshActive();
}

namespace {
// The first slot at or after `from` whose bit is set in `live`, or `count`.
size_t NextLive(const std::vector<uint64_t>& live, size_t from, size_t count) {
    for (size_t w = from / 64; w * 64 < count; ++w) {
        uint64_t word = live[w];
        if (w == from / 64) word &= ~uint64_t{0} << (from % 64);
        if (word != 0) return std::min(count, w * 64 + static_cast<size_t>(std::countr_zero(word)));
    }
    return count;
}
} // namespace

// Runs `step` on every component that is enabled on an active object, in frame order.
// Components attached during the pass wait for the next one unless already started.
template <class F>
void World::ForEachLiveComponent(const char* stepName, bool needStarted, Component::FrameCall call, F&& step) {
    ++passDepth_;
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(call));
    const std::vector<uint64_t>& live = live_[static_cast<int>(call)];
    const size_t count = objects_.size();
    // The bits are read afresh after each object: a step may wake a later object (or put one to
    // sleep), which this pass then visits (or passes by).
    for (size_t i = NextLive(live, 0, count); i < count; i = NextLive(live, i + 1, count)) {
        if (passSkips_[i] & (bit | kAsleep)) continue;
        GameObject* go = objects_[i].get();
        if (!go) continue;
        const auto listed = static_cast<uint8_t>(bit << kListedShift);
        if (!(passSkips_[i] & listed)) ListCalls(i, *go);
        bool nothingToCall = true, visitedAll = true;
        // By index: a step may add objects, which moves the lists.
        for (size_t k = 0; k < callLists_[i].of[static_cast<int>(call)].size(); ++k) {
            if (go->destroyed_ || !go->activeInHierarchy_) {
                visitedAll = false;
                break;
            }
            Component* c = callLists_[i].of[static_cast<int>(call)][k];
            // Destroyed: its slot on the object is empty (the memory stays until the garbage
            // is collected, which lists the slot again).
            if (c->destroying_ || !c->enabled_) continue;
            if (c->KeepsDefault(call)) {
                passSkips_[i] &= static_cast<uint8_t>(~listed); // listed again without it next time
                continue;
            }
            nothingToCall = false;
            if (!c->awoken_) continue;
            if (needStarted && !c->started_) continue;
            try {
                step(c);
            } catch (...) {
                LogException(c->CallBackLabel(stepName), std::current_exception());
            }
        }
        if (visitedAll && nothingToCall) {
            passSkips_[i] |= bit;
            SyncLive(i);
        }
    }
    --passDepth_;
}

void World::ListCalls(size_t slot, const GameObject& go) {
    const uint8_t skips = passSkips_[slot];
    auto unlisted = [&](int call) { return !(skips & (1u << (call + kListedShift))); };
    CallLists& lists = callLists_[slot];
    for (int call = 0; call < 3; ++call)
        if (unlisted(call)) lists.of[call].clear();
    for (const auto& c : go.components_) {
        if (!c || !c->enabled_) continue;
        for (int call = 0; call < 3; ++call)
            if (unlisted(call) && !c->KeepsDefault(static_cast<Component::FrameCall>(call))) lists.of[call].push_back(c.get());
    }
    passSkips_[slot] = static_cast<uint8_t>(skips | (0x7u << kListedShift));
}

void World::RunStarts() {
    // A Start may create objects that need starting too; they start in the same pass (a few
    // rounds at most, so a Start that always makes another object can't hang the frame).
    // Each round goes over the listed objects as a full pass would over all of them: objects
    // made during the round wait for the next, components added to a later object join in.
    bool again = true;
    for (int round = 0; again && round < 8; ++round) {
        const size_t before = objects_.size();
        ++passDepth_;
        for (auto it = awaitingStart_.begin(); it != awaitingStart_.end() && *it < before;) {
            GameObject* go = objects_[*it].get();
            if (go && !go->destroyed_ && !go->activeInHierarchy_) {
                // Its components wait for the object to wake, which lists it again.
                go->awaitingStart_ = false;
                it = awaitingStart_.erase(it);
                continue;
            }
            if (go) {
                for (size_t j = 0; j < go->components_.size(); ++j) {
                    if (go->destroyed_ || !go->activeInHierarchy_) break;
                    Component* c = go->components_[j].get();
                    if (!c || !c->enabled_ || !c->awoken_ || c->destroying_ || c->started_) continue;
                    c->started_ = true;
                    try {
                        c->Start();
                    } catch (...) {
                        LogException(c->CallBackLabel("Start"), std::current_exception());
                    }
                }
            }
            if (go && !go->destroyed_ && HasUnstarted(*go)) {
                ++it;
                continue;
            }
            if (go) go->awaitingStart_ = false;
            it = awaitingStart_.erase(it);
        }
        --passDepth_;
        again = objects_.size() != before;
    }
}

bool World::HasUnstarted(const GameObject& go) {
    for (const auto& c : go.components_)
        if (c && !c->destroying_ && !c->started_) return true;
    return false;
}

void World::RunFixedUpdate() {
    ForEachLiveComponent("FixedUpdate", true, Component::FrameCall::FixedUpdate, [](Component* c) { c->FixedUpdate(); });
}
void World::RunUpdate() {
    ForEachLiveComponent("Update", true, Component::FrameCall::Update, [](Component* c) { c->Update(); });
}
void World::RunLateUpdate() {
    ForEachLiveComponent("LateUpdate", true, Component::FrameCall::LateUpdate, [](Component* c) { c->LateUpdate(); });
}

void World::QueueDestroy(Object* object, double at) { pending_.push_back({object->id(), at}); }

void World::ProcessDestroys(bool frameEnd) {
    auto due = [&](const PendingDestroy& p) { return p.at < 0 ? frameEnd : Time::time() >= p.at; };
    std::vector<PendingDestroy> now;
    std::vector<PendingDestroy> later;
    for (const auto& p : pending_) (due(p) ? now : later).push_back(p);
    pending_ = std::move(later);
    for (const auto& p : now)
        if (Object* o = Object::Resolve(p.id)) DestroyNow(o);
}

void World::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) DestroyGameObject(go);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponent(c);
}

void World::DestroyGameObject(GameObject* root) {
    if (root->destroyed_) return;
    GameObject::TreeChanged();
    std::vector<GameObject*> tree = root->SelfAndDescendants(true);
    for (GameObject* go : tree) {
        go->destroyed_ = true;
        go->activeInHierarchy_ = false;
        SetAwake(go, false);
    }
    for (GameObject* go : tree) {
        for (auto& c : go->components_) {
            if (!c) continue;
            c->StopAllCoroutines();
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                go->CallBack(c.get(), "OnDisable", &Component::OnDisable);
            }
        }
    }
    for (GameObject* go : tree)
        for (auto& c : go->components_)
            if (c && c->awoken_ && !c->destroying_)
                go->CallBack(c.get(), "OnDestroy", &Component::OnDestroy);
    if (Transform* p = root->transform_->parent()) p->RemoveChild(root->transform_);
    root->transform_->LinkParent(nullptr);
    root->transform_->Moved();
    // Children first, so nothing outlives its parent in the graveyard order.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_) {
            if (!c) continue;
            c->destroying_ = true;
            c->Invalidate();
            graveyard_.push_back(std::move(c));
        }
        go->Invalidate();
        graveyard_.push_back(std::move(objects_[go->worldIndex_]));
    }
    // The memory stays until CollectGarbage at the end of the frame: call-backs further up
    // the stack may still be running on these objects.
}

void World::DestroyComponent(Component* c) {
    if (c->destroying_) return;
    GameObject* go = &c->gameObject();
    if (c == go->transform_) {
        Log::Error("Can't destroy the Transform of '" + go->name() + "'; destroy the object instead");
        return;
    }
    GameObject::TreeChanged();
    c->StopAllCoroutines();
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        go->CallBack(c, "OnDisable", &Component::OnDisable);
    }
    if (c->awoken_) go->CallBack(c, "OnDestroy", &Component::OnDestroy);
    c->destroying_ = true;
    c->Invalidate();
    for (auto& slot : go->components_)
        if (slot.get() == c) graveyard_.push_back(std::move(slot));
}

void World::CollectGarbage() {
    // Slots empty only when their object or component went to the graveyard.
    if (passDepth_ > 0 || graveyard_.empty()) return;
    GameObject::TreeChanged();
    // Free one by one in order: components before the objects they were on.
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    for (auto& o : dead) o.reset();
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        auto& comps = objects_[r]->components_;
        comps.erase(std::remove(comps.begin(), comps.end(), nullptr), comps.end());
        objects_[r]->worldIndex_ = w;
        // Components may have gone: the call lists are made again.
        passSkips_[w] = passSkips_[r] & static_cast<uint8_t>(~(0x7u << kListedShift));
        if (w != r) {
            objects_[w] = std::move(objects_[r]);
            callLists_[w] = std::move(callLists_[r]);
        }
        ++w;
    }
    objects_.resize(w);
    passSkips_.resize(w);
    callLists_.resize(w);
    RebuildLive();
    // The slots moved: list the waiting objects again under their new ones.
    awaitingStart_.clear();
    for (const auto& go : objects_)
        if (go->awaitingStart_) awaitingStart_.insert(go->worldIndex_);
}

void World::Reset() {
    for (GameObject* root : Roots()) DestroyGameObject(root);
    for (auto& go : objects_)
        if (go && !go->destroyed_ && !go->transform_->parent()) DestroyGameObject(go.get());
    pending_.clear();
    CollectGarbage();
    objects_.clear();
    passSkips_.clear();
    callLists_.clear();
    for (auto& bits : live_) bits.clear();
    awaitingStart_.clear();
    scenes_.clear();
    persistent_ = CreateScene("DontDestroyOnLoad", -1);
    assets_ = CreateScene("Assets", -1);
    assets_->asset_ = true;
    active_ = CreateScene("Untitled", -1);
    GameObject::TreeChanged();
}

} // namespace engine
