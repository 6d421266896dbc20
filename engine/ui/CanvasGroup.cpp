/*
 * Combines group settings by walking from an object up through its parents, starting from alpha 1
 * and "allowed", which are also the answers where no enabled group is found.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

void CanvasGroup::set_alpha(float a) { alpha_ = Mathf::Clamp01(a); }

namespace {
// Calls f(group) for each enabled group from `go` upward, up to one that ignores its parents.
template <class F>
void ForGroups(const GameObject& go, F&& f) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            f(*g);
            // Stopping waits until the whole object is done, so other groups beside the one that
            // ignores its parents still count. With alphas 0.5 and 0.4 here, the result is 0.2
            // whatever stands above.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::AlphaAt(const GameObject& go) {
    float a = 1;
    ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
    bool ok = true;
    ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& go) {
    bool ok = true;
    ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts(); });
    return ok;
}

} // namespace engine
