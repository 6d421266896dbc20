#include "engine/ui/UIDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITraversal.h"

#include <algorithm>
#include <iterator>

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

namespace {
bool Drawn(const UIGraphicEntry& e) { return !e.maskHidden && e.context.alpha > 0; }
} // namespace

UIDrawList UIDrawList::Build() {
    UIDrawList list;
    for (const UIGraphicEntry& e : UITraversal::Collect())
        if (Drawn(e)) e.graphic->Populate(list, e.context);
    return list;
}

bool UIDrawList::InputsOf(const Graphic& g, const UIDrawContext& ctx, const Rect& rect, DrawInputs& inputs) {
    inputs.Add(g.color_).Add(g.rendererColor_).Add(g.transitionTint_);
    inputs.Add(ctx.alpha).Add(ctx.clipped).Add(ctx.clip).Add(ctx.layer);
    inputs.Add(rect).Add(g.transform().localToWorldMatrix());
    return g.AddDrawInputs(inputs);
}

void UIDrawList::Update(UIDrawList& list) {
    static std::uint64_t generations = 0;
    UIDrawList next;
    next.generation_ = ++generations;
    next.commands_.reserve(list.commands_.size());
    DrawInputs inputs;
    for (const UIGraphicEntry& e : UITraversal::Collect()) {
        if (!Drawn(e)) continue;
        const Graphic& g = *e.graphic;
        inputs.Clear();
        const bool known = InputsOf(g, e.context, e.rect, inputs);
        const bool same = known && list.generation_ != 0 && g.drawnIn_ == list.generation_ && inputs == g.drawnFrom_ &&
                          g.drawnFirst_ + g.drawnCount_ <= list.commands_.size();
        const size_t first = next.commands_.size();
        if (same) {
            // Its commands move over from the old list.
            auto from = list.commands_.begin() + static_cast<std::ptrdiff_t>(g.drawnFirst_);
            std::move(from, from + static_cast<std::ptrdiff_t>(g.drawnCount_), std::back_inserter(next.commands_));
        } else {
            g.Populate(next, e.context);
        }
        g.drawnIn_ = known ? next.generation_ : 0;
        g.drawnFirst_ = first;
        g.drawnCount_ = next.commands_.size() - first;
        g.drawnFrom_.swap(inputs);
    }
    list = std::move(next);
}

void UIDrawList::UpdateCurrent() { Update(CurrentList()); }

const UIDrawList& UIDrawList::Current() { return CurrentList(); }
void UIDrawList::SetCurrent(UIDrawList list) { CurrentList() = std::move(list); }

} // namespace engine
