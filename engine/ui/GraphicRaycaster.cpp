/*
 * Finds the graphics under a screen point by testing the collected UI entries against their clip
 * rect and the graphic's own hit test, topmost first.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/UITraversal.h"

namespace engine {

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(const Vector2& p) {
    std::vector<UIGraphicEntry> entries = UITraversal::Collect();
    std::vector<RaycastResult> out;
    // Entries come in draw order, so walking backwards puts the topmost hit first, where PickTop
    // takes it. The decrement sits in the condition because size_t can't go below zero; an empty
    // list skips the loop.
    for (size_t i = entries.size(); i-- > 0;) {
        const UIGraphicEntry& e = entries[i];
        if (!e.graphic->raycastTarget() || !e.blocksRaycasts) continue;
        const Rect& c = e.context.clip;
        if (e.context.clipped && !(p.x >= c.xMin() && p.x <= c.xMax() && p.y >= c.yMin() && p.y <= c.yMax())) continue;
        if (!e.graphic->Raycast(p)) continue;
        RaycastResult r;
        r.gameObject = Ref<GameObject>(&e.graphic->gameObject());
        r.graphic = Ref<Graphic>(e.graphic);
        r.screenPosition = p;
        r.depth = static_cast<int>(i);
        r.sortingOrder = e.sortingOrder;
        out.push_back(r);
    }
    return out;
}

GameObject* GraphicRaycaster::PickTop(const Vector2& p) {
    std::vector<RaycastResult> hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

} // namespace engine
