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
#include <cstdint>
#include <map>

namespace engine {

namespace {

struct State {
    UIDrawContext ctx;
    bool blocks = true;
    Rect parentRect; // empty when the parent is not a RectTransform
};

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// One object of a layer's tree with the components the walk looks at, sorted by kind. Only
// which objects and components there are is kept; their flags and values are read each walk.
struct Node {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    std::vector<Canvas*> canvases; // other than the layer's own
    std::vector<CanvasGroup*> groups;
    std::vector<Graphic*> graphics;
    std::vector<Mask*> masks;
    std::vector<RectMask2D*> rectMasks;
    std::vector<size_t> children; // indices in the layer's node list
};

// The nodes of a layer's tree, the layer's object first; inactive objects are left out (a
// change of the active flags changes the layer's shape too).
std::vector<Node> LayerNodes(const Canvas& layer) {
    std::vector<Node> nodes;
    std::vector<Component*> components; // one list reused for every object
    // Depth first: a node's children are filled in once they have their places.
    auto add = [&](auto& self, GameObject& go) -> size_t {
        const size_t index = nodes.size();
        nodes.emplace_back();
        Node node;
        node.object = &go;
        node.rect = ComponentCast<RectTransform>(&go.transform());
        go.GetAllComponents(components);
        for (Component* c : components) {
            if (auto* canvas = ComponentCast<Canvas>(c); canvas && canvas != &layer) node.canvases.push_back(canvas);
            if (auto* g = ComponentCast<CanvasGroup>(c)) node.groups.push_back(g);
            if (auto* g = ComponentCast<Graphic>(c)) node.graphics.push_back(g);
            if (auto* m = ComponentCast<Mask>(c)) node.masks.push_back(m);
            if (auto* m = ComponentCast<RectMask2D>(c)) node.rectMasks.push_back(m);
        }
        for (Transform* child : go.transform().children())
            if (child->gameObject().activeInHierarchy()) node.children.push_back(self(self, child->gameObject()));
        nodes[index] = std::move(node);
        return index;
    };
    add(add, layer.gameObject());
    return nodes;
}

std::uint64_t Key(ObjectId id) { return (std::uint64_t{id.index} << 32) | id.generation; }

// What LayerNodes reads of a layer's tree, as ids in walk order: each object with its
// transform and components, then its active children, then 0 (no live id is 0). Equal shapes
// give equal nodes.
void AddShape(const GameObject& go, std::vector<std::uint64_t>& shape, std::vector<Component*>& components) {
    shape.push_back(Key(go.id()));
    shape.push_back(Key(go.transform().id()));
    go.GetAllComponents(components);
    shape.push_back(components.size());
    for (const Component* c : components) shape.push_back(Key(c->id()));
    for (const Transform* child : go.transform().children())
        if (child->gameObject().activeInHierarchy()) AddShape(child->gameObject(), shape, components);
    shape.push_back(0);
}

struct LayerCache {
    std::vector<Node> nodes;
    std::vector<std::uint64_t> shape;
    std::uint64_t checkedAt = 0; // the tree change count the nodes were last known good at
};

std::map<const Canvas*, LayerCache>& Layers() {
    static std::map<const Canvas*, LayerCache> layers;
    return layers;
}

// A layer's nodes, kept while the object tree is unchanged. A change anywhere (a car made
// somewhere in the world, most often) only has each layer's shape taken again: the nodes are
// made again when it differs.
const std::vector<Node>& NodesOf(const Canvas& layer) {
    const std::uint64_t now = GameObject::treeChangeCount();
    LayerCache& cache = Layers()[&layer];
    if (cache.checkedAt == now && !cache.shape.empty()) return cache.nodes;
    static std::vector<std::uint64_t> shape;
    static std::vector<Component*> components;
    shape.clear();
    AddShape(layer.gameObject(), shape, components);
    if (shape != cache.shape) {
        cache.nodes = LayerNodes(layer);
        cache.shape.swap(shape);
    }
    cache.checkedAt = now;
    return cache.nodes;
}

// Drops the layers not asked for since the tree last changed (canvases gone or switched off).
void DropUncheckedLayers() {
    const std::uint64_t now = GameObject::treeChangeCount();
    std::erase_if(Layers(), [now](const auto& entry) { return entry.second.checkedAt != now; });
}

class Walker {
public:
    Walker(const Canvas& layer, const std::vector<Node>& nodes, std::vector<UIGraphicEntry>& out)
        : layer_(layer), nodes_(nodes), out_(out) {}

    void Visit(size_t index, State state) {
        const Node& node = nodes_[index];
        if (!node.object->activeInHierarchy()) return;
        for (Canvas* canvas : node.canvases) {
            if (!canvas->enabled()) return;        // a switched-off canvas hides its subtree
            if (canvas->overrideSorting()) return; // drawn as its own layer
        }
        for (CanvasGroup* g : node.groups) {
            if (!g->isActiveAndEnabled()) continue;
            if (g->ignoreParentGroups()) {
                state.ctx.alpha = g->alpha();
                state.blocks = g->blocksRaycasts();
            } else {
                state.ctx.alpha *= g->alpha();
                state.blocks = state.blocks && g->blocksRaycasts();
            }
        }
        // Each rect from its parent's, found on the way down (the layer's own from its parents).
        const Rect rect = !node.rect ? Rect() : index == 0 ? node.rect->rect() : node.rect->RectIn(state.parentRect);
        state.parentRect = rect;
        // A mask's graphic gives the mask its shape; it may be hidden.
        bool maskHidden = false;
        for (Mask* m : node.masks) maskHidden = maskHidden || (m->isActiveAndEnabled() && !m->showMaskGraphic());
        for (Graphic* g : node.graphics)
            if (g->isActiveAndEnabled() && node.rect)
                out_.push_back({g, state.ctx, state.blocks, maskHidden, rect, layer_.sortingOrder()});
        if (node.rect) {
            bool masks = false;
            for (Mask* m : node.masks) masks = masks || m->isActiveAndEnabled();
            for (RectMask2D* m : node.rectMasks) masks = masks || m->isActiveAndEnabled();
            if (masks) {
                Rect r = node.rect->WorldRect();
                state.ctx.clip = state.ctx.clipped ? Intersect(state.ctx.clip, r) : r;
                state.ctx.clipped = true;
            }
        }
        for (size_t child : node.children) Visit(child, state);
    }

private:
    const Canvas& layer_;
    const std::vector<Node>& nodes_;
    std::vector<UIGraphicEntry>& out_;
};

} // namespace

std::vector<UIGraphicEntry> UITraversal::Collect() {
    std::vector<UIGraphicEntry> out;
    Collect(out);
    return out;
}

void UITraversal::Collect(std::vector<UIGraphicEntry>& out) {
    out.clear();
    for (Canvas* layer : Canvas::SortedLayers()) {
        State state;
        state.ctx.layer = layer->renderOrder();
        if (Transform* p = layer->transform().parent()) {
            // Groups above a nested layer still apply to it.
            state.ctx.alpha = CanvasGroup::AlphaAt(p->gameObject());
            state.blocks = CanvasGroup::BlocksRaycastsAt(p->gameObject());
        }
        Walker(*layer, NodesOf(*layer), out).Visit(0, state);
    }
    DropUncheckedLayers();
}

} // namespace engine
