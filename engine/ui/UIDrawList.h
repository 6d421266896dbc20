#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/resources/Asset.h"
#include "engine/ui/DrawInputs.h"
#include "engine/ui/TextAnchor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Graphic;

enum class UIFillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A textured rectangle. Horizontal and vertical fills are already cut into corners and uv; a
// radial fill is left for the renderer to cut (filled with fillAmount, from fillOrigin).
struct UIQuad {
    std::array<Vector2, 4> corners;      // screen pixels: bottom-left, top-left, top-right, bottom-right
    Rect rect;                           // their bounding box
    Color color = Color::white;          // final: graphic colour × tints × group alpha
    std::string texture;                 // sprite or texture name; empty: plain colour
    std::shared_ptr<Asset> textureAsset; // the texture object when there is one (raw images)
    Rect uv{0, 0, 1, 1};
    bool radialFill = false;
    UIFillMethod fillMethod = UIFillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

// A run of text of one style on one line.
struct UITextRun {
    std::string text;    // UTF-8, markup removed
    std::string font;    // empty: the default font
    float fontSize = 14; // pixels
    Color color = Color::white;
    Rect rect; // screen pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool italic = false;
    std::string link;
};

struct UIDrawCommand {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    Ref<Graphic> source;
    int layer = 0; // the canvas layer's render order
    bool clipped = false;
    Rect clip; // screen pixels; only when clipped
    UIQuad quad;
    UITextRun text;
};

// What a Graphic gets when it adds itself to the draw list.
struct UIDrawContext {
    float alpha = 1; // canvas groups
    bool clipped = false;
    Rect clip;
    int layer = 0;
};

// The UI as the renderer draws it: every visible graphic of every canvas in draw order (back
// to front) as quads and text runs in screen pixels, with their clip rects. No drawing here:
// the UI works without a renderer, and tests read this list.
class UIDrawList {
public:
    const std::vector<UIDrawCommand>& commands() const { return commands_; }
    size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }
    void Clear() { commands_.clear(); }

    void AddQuad(const UIDrawContext& ctx, const Graphic& source, UIQuad quad);
    void AddText(const UIDrawContext& ctx, const Graphic& source, UITextRun run);

    // The commands of graphics on `go`.
    std::vector<const UIDrawCommand*> From(const GameObject* go) const;

    // The list for the UI as it is now (run Canvas::ForceUpdateCanvases first for fresh layout).
    static UIDrawList Build();
    // Makes `list` what Build would give, keeping the commands of each graphic whose inputs are
    // as they were when it made them in the last Update of this list (most of a HUD stays the
    // same from frame to frame); the others are drawn again.
    static void Update(UIDrawList& list);
    // The list the UI system made in this frame's render step.
    static const UIDrawList& Current();
    static void SetCurrent(UIDrawList list);
    // Update on the current list (the render step).
    static void UpdateCurrent();

private:
    // Packs what Populate reads into `inputs`; false when the graphic cannot say.
    static bool InputsOf(const Graphic& g, const UIDrawContext& ctx, const Rect& rect, DrawInputs& inputs);

    std::vector<UIDrawCommand> commands_;
    std::uint64_t generation_ = 0; // which Update made it; 0: none
};

} // namespace engine
