#include "engine/ui/UIDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITraversal.h"

#include "engine/math/Matrix4x4.h"

#include <algorithm>
#include <cstdint>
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
    // One block of 4-byte fields (no padding to compare), packed with one append.
    struct Common {
        Color color, rendererColor, transitionTint;
        float alpha;
        std::int32_t clipped;
        Rect clip;
        std::int32_t layer;
        Rect rect;
        Matrix4x4 world;
    };
    static_assert(sizeof(Common) == (3 * 4 + 1 + 1 + 4 + 1 + 4 + 16) * 4, "no padding");
    const Common common{g.color_,   g.rendererColor_, g.transitionTint_, ctx.alpha,
                        ctx.clipped, ctx.clip,        ctx.layer,         rect,
                        g.transform().localToWorldMatrix()};
    inputs.Add(common);
    return g.AddDrawInputs(inputs);
}

void UIDrawList::Update(UIDrawList& list) {
    static std::uint64_t generations = 0;
    // Reused from frame to frame, so that a frame allocates only for what changed.
    static std::vector<UIGraphicEntry> entries;
    static UIDrawList fresh;
    const std::uint64_t generation = ++generations;
    UITraversal::Collect(entries);
    std::vector<UIDrawCommand>& old = list.commands_;
    // While each graphic so far sits where it sat in the old list, the list is updated where it
    // is: [0, kept) is this frame's already. A HUD mostly stays like that (a changed label
    // redrawn into its own slots); the first graphic that moves, appears, goes or changes its
    // command count starts the new list in `next`.
    size_t kept = 0;
    bool inPlace = true;
    std::vector<UIDrawCommand> next;
    DrawInputs inputs;
    for (const UIGraphicEntry& e : entries) {
        if (!Drawn(e)) continue;
        const Graphic& g = *e.graphic;
        inputs.Clear();
        const bool known = InputsOf(g, e.context, e.rect, inputs);
        const bool listed = list.generation_ != 0 && g.drawnIn_ == list.generation_ &&
                            g.drawnFirst_ + g.drawnCount_ <= old.size();
        const bool same = known && listed && g.drawnKnown_ && inputs == g.drawnFrom_;
        // Where this frame's list holds the graphic's commands, and what they were drawn from.
        auto remember = [&](size_t first, size_t count) {
            g.drawnIn_ = generation;
            g.drawnKnown_ = known;
            g.drawnFirst_ = first;
            g.drawnCount_ = count;
            g.drawnFrom_.swap(inputs);
        };
        if (inPlace && listed && g.drawnFirst_ == kept) {
            if (!same) {
                fresh.commands_.clear();
                g.Populate(fresh, e.context);
            }
            if (same || fresh.commands_.size() == g.drawnCount_) {
                if (!same)
                    std::move(fresh.commands_.begin(), fresh.commands_.end(),
                              old.begin() + static_cast<std::ptrdiff_t>(kept));
                remember(kept, g.drawnCount_);
                kept += g.drawnCount_;
                continue;
            }
            // Another count: the new list starts here with what was just drawn.
            inPlace = false;
            next.reserve(old.size() + fresh.commands_.size());
            std::move(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept), std::back_inserter(next));
            const size_t first = next.size();
            std::move(fresh.commands_.begin(), fresh.commands_.end(), std::back_inserter(next));
            remember(first, next.size() - first);
            continue;
        }
        if (inPlace) {
            inPlace = false;
            next.reserve(old.size());
            std::move(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept), std::back_inserter(next));
        }
        // Slots of the old list past `kept` are other graphics' still, untouched.
        const size_t first = next.size();
        if (same) {
            // Its commands move over from the old list.
            auto from = old.begin() + static_cast<std::ptrdiff_t>(g.drawnFirst_);
            std::move(from, from + static_cast<std::ptrdiff_t>(g.drawnCount_), std::back_inserter(next));
        } else {
            fresh.commands_.clear();
            g.Populate(fresh, e.context);
            std::move(fresh.commands_.begin(), fresh.commands_.end(), std::back_inserter(next));
        }
        remember(first, next.size() - first);
    }
    if (inPlace) old.erase(old.begin() + static_cast<std::ptrdiff_t>(kept), old.end());
    else old = std::move(next);
    list.generation_ = generation;
}

void UIDrawList::UpdateCurrent() { Update(CurrentList()); }

const UIDrawList& UIDrawList::Current() { return CurrentList(); }
void UIDrawList::SetCurrent(UIDrawList list) { CurrentList() = std::move(list); }

} // namespace engine
