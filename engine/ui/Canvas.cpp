#include "engine/ui/Canvas.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/SafeCall.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace engine {

void Canvas::set_scaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1; }

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        for (Canvas* c : t->gameObject().GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        for (Canvas* c : t->gameObject().GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) root = c;
    return root;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

void Canvas::OnEnable() {
    if (!isRootCanvas()) return;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Apply();
    DriveRootRect();
}

void Canvas::DriveRootRect() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float s = scaleFactor_;
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    rt->set_anchorMin(Vector2::zero);
    rt->set_anchorMax(Vector2::zero);
    rt->set_pivot(Vector2(0.5f, 0.5f));
    rt->set_sizeDelta(Vector2(w / s, h / s));
    // World space under the canvas is screen pixels: the centre of the screen, scaled.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one;
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    // Set only when they differ: a transform that is set counts as moved, and every graphic
    // below would work out its world matrix again each frame.
    const Vector3 scale(div(s, parentScale.x), div(s, parentScale.y), div(s, parentScale.z));
    const Vector3 oldScale = rt->localScale();
    if (oldScale.x != scale.x || oldScale.y != scale.y || oldScale.z != scale.z) rt->set_localScale(scale);
    auto identity = [](const Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; };
    if (rt->parent()) {
        if (!identity(rt->rotation())) rt->set_rotation(Quaternion::identity);
    } else if (!identity(rt->localRotation())) {
        rt->set_localRotation(Quaternion::identity);
    }
    Vector3 centre(w * 0.5f, h * 0.5f, 0);
    if ((rt->position() - centre).sqrMagnitude() > 1e-8f) rt->set_position(centre);
}

namespace {
// Every canvas that exists, templates and inactive ones included; never freed, so canvases
// destroyed at exit can still take themselves out.
std::vector<Component*>& Existing() {
    static auto* all = new std::vector<Component*>;
    return *all;
}
// Counts canvases made and destroyed, for the lists kept below.
std::uint64_t existingChanges = 0;

// A list worked out from the object tree, kept while neither the tree nor the set of canvases
// changed.
struct TreeKey {
    std::uint64_t tree = ~std::uint64_t{0};
    std::uint64_t canvases = 0;
    bool Current() const { return tree == GameObject::treeChangeCount() && canvases == existingChanges; }
    void Take() {
        tree = GameObject::treeChangeCount();
        canvases = existingChanges;
    }
};
} // namespace

Canvas::Canvas() {
    Existing().push_back(this);
    ++existingChanges;
}

Canvas::~Canvas() {
    std::erase(Existing(), static_cast<Component*>(this));
    ++existingChanges;
}

const std::vector<Canvas*>& Canvas::Active() {
    static TreeKey key;
    static std::vector<Canvas*> active;
    if (!key.Current()) {
        active.clear();
        for (Component* c : GameObject::InFindOrder(Existing())) active.push_back(static_cast<Canvas*>(c));
        key.Take();
    }
    return active;
}

const std::vector<Canvas*>& Canvas::ActiveRoots() {
    static TreeKey key;
    static std::vector<Canvas*> roots;
    if (!key.Current()) {
        roots.clear();
        for (Canvas* c : Active())
            if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
        key.Take();
    }
    return roots;
}

namespace {
bool IsIn(const std::vector<Canvas*>& list, const Canvas* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}
} // namespace

std::vector<Canvas*> Canvas::SortedLayers() {
    std::vector<Canvas*> layers;
    for (Canvas* c : Active())
        if (c->enabled() && (c->overrideSorting_ || IsIn(ActiveRoots(), c))) layers.push_back(c);
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder_ < b->sortingOrder_; });
    for (size_t i = 0; i < layers.size(); ++i) layers[i]->renderOrder_ = static_cast<int>(i);
    return layers;
}

namespace {
// The components of one canvas tree that take part in the canvas update, found for its four
// steps (each still runs only on those active and enabled when it comes to them).
struct UpdatePart {
    Component* component;
    ICanvasElement* element;
    ILayoutController* controller;
    size_t object; // index in the tree, for the controllers' per-object order
};

std::vector<UpdatePart> UpdateParts(const std::vector<GameObject*>& tree) {
    std::vector<UpdatePart> parts;
    std::vector<Component*> components; // one list reused for every object
    for (size_t i = 0; i < tree.size(); ++i) {
        tree[i]->GetAllComponents(components);
        for (Component* c : components) {
            auto* e = ComponentCast<ICanvasElement>(c);
            auto* l = ComponentCast<ILayoutController>(c);
            if (e || l) parts.push_back({c, e, l, i});
        }
    }
    return parts;
}

// The call-back, with any exception logged under the component's name (made only then).
template <class F>
void Guarded(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (...) {
        LogException(std::string(what) + c.TypeName() + " on '" + c.gameObject().name() + "'",
                     std::current_exception());
    }
}

template <class F>
void ForEachElement(const std::vector<UpdatePart>& parts, F&& f) {
    for (const UpdatePart& p : parts)
        if (p.element && p.component->isActiveAndEnabled())
            Guarded("canvas update of ", *p.component, [&] { f(*p.element); });
}

template <class F>
void ForEachController(const std::vector<UpdatePart>& parts, F&& f) {
    // On one object the controllers that size the object itself go first.
    for (size_t begin = 0; begin < parts.size();) {
        size_t end = begin;
        while (end < parts.size() && parts[end].object == parts[begin].object) ++end;
        for (bool own : {true, false}) {
            for (size_t i = begin; i < end; ++i) {
                const UpdatePart& p = parts[i];
                if (!p.controller || !p.component->isActiveAndEnabled()) continue;
                if (p.controller->controlsOwnSize() != own) continue;
                Guarded("layout of ", *p.component, [&] { f(*p.controller); });
            }
        }
        begin = end;
    }
}
} // namespace

namespace {
// The root canvases with their scalers and update parts, as the tree was when they were found.
struct UpdatePlan {
    TreeKey key;
    std::vector<Canvas*> roots;
    std::vector<CanvasScaler*> scalers;
    std::vector<std::vector<UpdatePart>> parts;
};

// Kept until the tree changes; shared, so that an update running keeps its plan when a
// call-back inside it makes a new one.
std::shared_ptr<const UpdatePlan> CurrentPlan(const std::vector<Canvas*>& roots) {
    static std::shared_ptr<const UpdatePlan> plan;
    if (!plan || !plan->key.Current()) {
        auto made = std::make_shared<UpdatePlan>();
        made->roots = roots;
        for (Canvas* c : roots) {
            made->scalers.push_back(c->GetComponent<CanvasScaler>());
            made->parts.push_back(UpdateParts(c->gameObject().SelfAndDescendants(false)));
        }
        made->key.Take();
        plan = std::move(made);
    }
    return plan;
}
} // namespace

void Canvas::ForceUpdateCanvases() {
    const std::shared_ptr<const UpdatePlan> plan = CurrentPlan(ActiveRoots());
    for (size_t i = 0; i < plan->roots.size(); ++i) {
        if (CanvasScaler* scaler = plan->scalers[i]; scaler && scaler->isActiveAndEnabled()) scaler->Apply();
        plan->roots[i]->DriveRootRect();
    }
    for (size_t i = 0; i < plan->roots.size(); ++i) {
        // A call-back in an earlier canvas may have changed the tree: then the parts are found
        // again, from the tree as it is now.
        const bool kept = plan->key.Current();
        const std::vector<UpdatePart> fresh =
            kept ? std::vector<UpdatePart>{} : UpdateParts(plan->roots[i]->gameObject().SelfAndDescendants(false));
        const std::vector<UpdatePart>& parts = kept ? plan->parts[i] : fresh;
        ForEachElement(parts, [](ICanvasElement& e) { e.Rebuild(CanvasUpdate::PreLayout); });
        ForEachController(parts, [](ILayoutController& l) { l.SetLayoutHorizontal(); });
        ForEachController(parts, [](ILayoutController& l) { l.SetLayoutVertical(); });
        ForEachElement(parts, [](ICanvasElement& e) { e.Rebuild(CanvasUpdate::PostLayout); });
    }
}

} // namespace engine
