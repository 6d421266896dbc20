#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/SafeCall.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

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
    rt->set_localScale(Vector3(div(s, parentScale.x), div(s, parentScale.y), div(s, parentScale.z)));
    if (rt->parent()) rt->set_rotation(Quaternion::identity);
    else rt->set_localRotation(Quaternion::identity);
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
} // namespace

Canvas::Canvas() { Existing().push_back(this); }

Canvas::~Canvas() { std::erase(Existing(), static_cast<Component*>(this)); }

std::vector<Canvas*> Canvas::Active() {
    std::vector<Canvas*> out;
    for (Component* c : GameObject::InFindOrder(Existing())) out.push_back(static_cast<Canvas*>(c));
    return out;
}

std::vector<Canvas*> Canvas::SortedLayers() {
    std::vector<Canvas*> layers;
    for (Canvas* c : Active())
        if (c->enabled() && c->isSortedLayer()) layers.push_back(c);
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder_ < b->sortingOrder_; });
    for (size_t i = 0; i < layers.size(); ++i) layers[i]->renderOrder_ = static_cast<int>(i);
    return layers;
}

namespace {
template <class I, class F>
void ForEach(const std::vector<GameObject*>& objects, F&& f) {
    for (GameObject* go : objects) {
        for (Component* c : go->GetAllComponents()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* i = dynamic_cast<I*>(c))
                SafeCall("canvas update of " + c->TypeName() + " on '" + go->name() + "'", [&] { f(*i); });
        }
    }
}

template <class F>
void ForEachController(const std::vector<GameObject*>& objects, F&& f) {
    // On one object the controllers that size the object itself go first.
    for (GameObject* go : objects) {
        for (bool own : {true, false}) {
            for (Component* c : go->GetAllComponents()) {
                if (!c->isActiveAndEnabled()) continue;
                auto* lc = dynamic_cast<ILayoutController*>(c);
                if (!lc || lc->controlsOwnSize() != own) continue;
                SafeCall("layout of " + c->TypeName() + " on '" + go->name() + "'", [&] { f(*lc); });
            }
        }
    }
}
} // namespace

void Canvas::ForceUpdateCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Active())
        if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
    for (Canvas* c : roots) {
        if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Apply();
        c->DriveRootRect();
    }
    for (Canvas* c : roots) {
        std::vector<GameObject*> tree = c->gameObject().SelfAndDescendants(false);
        ForEach<ICanvasElement>(tree, [](ICanvasElement& e) { e.Rebuild(CanvasUpdate::PreLayout); });
        ForEachController(tree, [](ILayoutController& l) { l.SetLayoutHorizontal(); });
        ForEachController(tree, [](ILayoutController& l) { l.SetLayoutVertical(); });
        ForEach<ICanvasElement>(tree, [](ICanvasElement& e) { e.Rebuild(CanvasUpdate::PostLayout); });
    }
}

} // namespace engine
