/*
 * Hands out effect objects by name and takes them back for reuse. GetEffect prefers an object that
 * RestoreEffect put in the list of that name and otherwise loads a new one; an object handed out
 * is in no list until it is restored. The finish-line effect is held apart:
 * CreateGameEndLineEffect places it hidden, ShowGameEndLineEffect switches it, and
 * ClearAllCreatedEffects destroys it along with the waiting objects.
 */
#include "game/vehicle/EffectManager.h"

#include "game/frame/LayerManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Utility.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/ParticleSystem.h"

namespace DevAroridi {

EffectManager& EffectManager::Instance() {
    static EffectManager instance;
    return instance;
}

engine::GameObject* EffectManager::GetEffect(const std::string& name) {
    auto found = AllCreatedEffects.find(name);
    if (found != AllCreatedEffects.end() && !found->second.empty()) {
        engine::Ref<engine::GameObject> pooled = found->second.front();
        found->second.erase(found->second.begin());
        engine::GameObject* go = pooled.Get();
        // The entry has already left the list here, so a destroyed object gives null once and the
        // next call moves on. Callers must handle null.
        if (go == nullptr || go->destroyed()) return nullptr;
        go->SetActive(true);
        return go;
    }
    if (ResourcesManager::Instance == nullptr) {
        engine::Log::Error("EffectManager: no resources manager to load effect " + name);
        return nullptr;
    }
    engine::GameObject* go = ResourcesManager::Instance->CreateGameObjectFromPath(effectResPath + name);
    if (go == nullptr) return nullptr;
    Utility::SetGameObjectAndChildrenLayer(go, LayerManager::EffectLayer);
    // RestoreEffect files an object under its own name, so this must equal the requested name, and
    // must stay so, for GetEffect to find it again.
    go->set_name(name);
    go->SetActive(true);
    AllCreatedEffects.try_emplace(name);
    return go;
}

void EffectManager::RestoreEffect(engine::GameObject* effect) {
    if (effect == nullptr) return;
    AllCreatedEffects[effect->name()].push_back(engine::Ref<engine::GameObject>(effect));
}

void EffectManager::CreateGameEndLineEffect(float distance) {
    RoutePoint point;
    if (!RoutePointAtDistance || !RoutePointAtDistance(distance, point)) {
        engine::Log::Warning("EffectManager: no route to place the finish line on");
        return;
    }
    engine::GameObject* effect = GetEffect("EndLineStarEffect");
    if (effect == nullptr) return;
    engine::Transform& root = effect->transform();
    if (root.childCount() > 0) {
        engine::Transform* child = root.GetChild(0);
        auto* stars = child->gameObject().GetComponent<engine::ParticleSystem>();
        // The box ends up 1.2 times as long as the way is wide: width 12 and box 4 give scale 3.6.
        float boxY = stars ? stars->shape().box.y : 0;
        // A template without a usable box keeps its own scale rather than an infinite one.
        if (boxY > 0) child->set_localScale(engine::Vector3::one * (point.wayWidthLen / boxY * 1.2f));
    }
    root.set_position(point.position + engine::Vector3(0, 0.5f, 0));
    // A direction of nearly zero length defines no rotation, so the effect then keeps its own.
    if (point.direction.magnitude() > 1e-5f) root.set_rotation(engine::Quaternion::LookRotation(point.direction));
    endLineEffects = effect;
    effect->SetActive(false);
    // Must match the inactive object, because ShowGameEndLineEffect returns early when the flag
    // already equals the request.
    currentEndlineEffectVisible = false;
}

void EffectManager::ShowGameEndLineEffect(bool show) {
    if (show == currentEndlineEffectVisible) return;
    currentEndlineEffectVisible = show;
    if (engine::GameObject* go = endLineEffects.Get()) go->SetActive(show);
}

void EffectManager::ClearAllCreatedEffects() {
    for (auto& [name, list] : AllCreatedEffects) {
        for (auto& ref : list)
            if (engine::GameObject* go = ref.Get()) engine::Destroy(go);
    }
    AllCreatedEffects.clear();
    if (engine::GameObject* go = endLineEffects.Get()) engine::Destroy(go);
    endLineEffects = nullptr;
    currentEndlineEffectVisible = false;
}

} // namespace DevAroridi
