/*
 * Supplies what drawable UI elements share: the final colour, the canvas search, the default hit
 * test and the placing of a local rect as a world-space quad. rectTransform() may be null, which
 * Raycast takes as a miss.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

#include <algorithm>

namespace engine {

Color Graphic::FinalColor(float groupAlpha) const {
    Color c = color_ * rendererColor_ * transitionTint_;
    c.a *= groupAlpha;
    return c;
}

RectTransform* Graphic::rectTransform() const { return ComponentCast<RectTransform>(&transform()); }

Canvas* Graphic::canvas() const {
    // A disabled canvas is passed over, so the search goes on to the next one up; null means there
    // is none.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject().GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

bool Graphic::Raycast(const Vector2& screenPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

void Graphic::PlaceQuad(UIQuad& quad, const Rect& local) const {
    Matrix4x4 m = transform().localToWorldMatrix();
    // Corners run round the perimeter, so 0 and 2 stay opposite after the transform.
    const Vector2 corners[4] = {local.min(), Vector2(local.xMin(), local.yMax()), local.max(),
                                Vector2(local.xMax(), local.yMin())};
    for (int i = 0; i < 4; ++i) {
        Vector3 w = m.MultiplyPoint3x4(Vector3(corners[i].x, corners[i].y, 0));
        quad.corners[i] = Vector2(w.x, w.y);
    }
    // The bounds are axis-aligned: a unit square turned by 45 degrees gets a rect about 1.41 wide.
    float x0 = quad.corners[0].x, x1 = x0, y0 = quad.corners[0].y, y1 = y0;
    for (const Vector2& c : quad.corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    quad.rect = Rect::MinMaxRect(x0, y0, x1, y1);
}

void Graphic::Awake() {
    if (!rectTransform())
        Log::Error(TypeName() + " on '" + gameObject().name() +
                   "' has no RectTransform and is never drawn (make UI objects with GameObject::CreateUI)");
}

} // namespace engine
