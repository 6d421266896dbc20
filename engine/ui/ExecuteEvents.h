#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventHandlers.h"

#include <vector>

namespace engine {

// Sends an event to the handlers of an object. Handlers are enabled components on an active
// object that implement the interface H (and want pointer events); each gets its own call,
// and one that throws is logged without stopping the others.
class ExecuteEvents {
public:
    template <class H>
    static std::vector<H*> Handlers(const GameObject* go) {
        std::vector<H*> out;
        if (!go || !go->activeInHierarchy()) return out;
        for (Component* c : go->GetAllComponents()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c); h && h->WantsPointerEvents()) out.push_back(h);
        }
        return out;
    }

    template <class H>
    static bool CanHandle(const GameObject* go) {
        return !Handlers<H>(go).empty();
    }

    // Calls `f(handler)` on every H of `go`; true when there was one.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& f) {
        std::vector<H*> handlers = Handlers<H>(go);
        if (handlers.empty()) return false;
        Ref<GameObject> keep(go);
        for (H* h : handlers) {
            if (!keep) break; // a handler destroyed the object
            SafeCall("UI event handler on '" + go->name() + "'", [&] { f(*h); });
        }
        return true;
    }

    // The object itself or its nearest ancestor that has an H; nullptr when none has.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
            if (CanHandle<H>(g)) return g;
        return nullptr;
    }

    // Sends the event to the nearest object (itself or up) that handles it; returns that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, std::forward<F>(f));
        return target;
    }
};

} // namespace engine
