#include "engine/ui/UIDrawList.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UITraversal.h"

namespace engine {

namespace {
UIDrawList& CurrentList() {
    static UIDrawList list;
    return list;
}

UIDrawCommand Command(const UIDrawContext& ctx, const Graphic& source, UIDrawCommand::Kind kind) {
    UIDrawCommand c;
    c.kind = kind;
    c.source = Ref<Graphic>(const_cast<Graphic*>(&source));
    c.layer = ctx.layer;
    c.clipped = ctx.clipped;
    c.clip = ctx.clip;
    return c;
}
} // namespace

void UIDrawList::AddQuad(const UIDrawContext& ctx, const Graphic& source, UIQuad quad) {
    UIDrawCommand c = Command(ctx, source, UIDrawCommand::Kind::Quad);
    c.quad = std::move(quad);
    commands_.push_back(std::move(c));
}

void UIDrawList::AddText(const UIDrawContext& ctx, const Graphic& source, UITextRun run) {
    UIDrawCommand c = Command(ctx, source, UIDrawCommand::Kind::Text);
    c.text = std::move(run);
    commands_.push_back(std::move(c));
}

std::vector<const UIDrawCommand*> UIDrawList::From(const GameObject* go) const {
    std::vector<const UIDrawCommand*> out;
    for (const UIDrawCommand& c : commands_)
        if (Graphic* g = c.source.Get(); g && &g->gameObject() == go) out.push_back(&c);
    return out;
}

UIDrawList UIDrawList::Build() {
    UIDrawList list;
    std::vector<Component*> components; // one list reused for every graphic
    for (const UIGraphicEntry& e : UITraversal::Collect()) {
        // A mask's graphic gives the mask its shape; it may be hidden.
        bool hidden = false;
        e.graphic->gameObject().GetAllComponents(components);
        for (Component* c : components)
            if (auto* m = ComponentCast<Mask>(c))
                hidden = hidden || (m->isActiveAndEnabled() && !m->showMaskGraphic());
        if (hidden || e.context.alpha <= 0) continue;
        e.graphic->Populate(list, e.context);
    }
    return list;
}

const UIDrawList& UIDrawList::Current() { return CurrentList(); }
void UIDrawList::SetCurrent(UIDrawList list) { CurrentList() = std::move(list); }

} // namespace engine
