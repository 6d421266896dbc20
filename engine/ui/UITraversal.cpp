#include "engine/ui/UITraversal.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {

struct State {
    UIDrawContext ctx;
    bool blocks = true;
};

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

class Walker {
public:
    Walker(const Canvas& layer, std::vector<UIGraphicEntry>& out) : layer_(layer), out_(out) {}

    void Visit(GameObject& go, State state) {
        if (!go.activeInHierarchy()) return;
        // One list of the object's components for the look-ups below (they only read); the
        // list is reused, as it is done with before the walk goes down to the children.
        go.GetAllComponents(components_);
        const std::vector<Component*>& components = components_;
        for (Component* c : components) {
            auto* canvas = ComponentCast<Canvas>(c);
            if (!canvas || canvas == &layer_) continue;
            if (!canvas->enabled()) return;        // a switched-off canvas hides its subtree
            if (canvas->overrideSorting()) return; // drawn as its own layer
        }
        for (Component* c : components) {
            auto* g = ComponentCast<CanvasGroup>(c);
            if (!g || !g->isActiveAndEnabled()) continue;
            if (g->ignoreParentGroups()) {
                state.ctx.alpha = g->alpha();
                state.blocks = g->blocksRaycasts();
            } else {
                state.ctx.alpha *= g->alpha();
                state.blocks = state.blocks && g->blocksRaycasts();
            }
        }
        // A mask's graphic gives the mask its shape; it may be hidden.
        bool maskHidden = false;
        for (Component* c : components)
            if (auto* m = ComponentCast<Mask>(c))
                maskHidden = maskHidden || (m->isActiveAndEnabled() && !m->showMaskGraphic());
        for (Component* c : components)
            if (auto* g = ComponentCast<Graphic>(c); g && g->isActiveAndEnabled() && g->rectTransform())
                out_.push_back({g, state.ctx, state.blocks, maskHidden, layer_.sortingOrder()});
        if (auto* rt = ComponentCast<RectTransform>(&go.transform())) {
            bool masks = false;
            for (Component* c : components)
                if (auto* m = ComponentCast<Mask>(c)) masks = masks || m->isActiveAndEnabled();
            for (Component* c : components)
                if (auto* m = ComponentCast<RectMask2D>(c)) masks = masks || m->isActiveAndEnabled();
            if (masks) {
                Rect r = rt->WorldRect();
                state.ctx.clip = state.ctx.clipped ? Intersect(state.ctx.clip, r) : r;
                state.ctx.clipped = true;
            }
        }
        for (Transform* child : go.transform().children()) Visit(child->gameObject(), state);
    }

private:
    const Canvas& layer_;
    std::vector<UIGraphicEntry>& out_;
    std::vector<Component*> components_;
};

} // namespace

std::vector<UIGraphicEntry> UITraversal::Collect() {
    std::vector<UIGraphicEntry> out;
    for (Canvas* layer : Canvas::SortedLayers()) {
        State state;
        state.ctx.layer = layer->renderOrder();
        if (Transform* p = layer->transform().parent()) {
            // Groups above a nested layer still apply to it.
            state.ctx.alpha = CanvasGroup::AlphaAt(p->gameObject());
            state.blocks = CanvasGroup::BlocksRaycastsAt(p->gameObject());
        }
        Walker(*layer, out).Visit(layer->gameObject(), state);
    }
    return out;
}

} // namespace engine
