#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/DrawInputs.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class Canvas;
class RectTransform;
class UIDrawList;
struct UIDrawContext;
struct UIQuad;

// Base of everything the UI draws. Its rect is its object's RectTransform; it draws and takes
// ray casts only under an enabled canvas. What it draws is coloured by `color` times two
// tints that code outside the graphic owns: the renderer colour (a fade or shade of a whole
// element, leaving `color` as the game set it) and the transition tint of a selectable.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool on) { raycastTarget_ = on; }

    Color rendererColor() const { return rendererColor_; }
    void SetRendererColor(const Color& c) { rendererColor_ = c; }
    Color transitionTint() const { return transitionTint_; }
    void set_transitionTint(const Color& c) { transitionTint_ = c; }
    // color × renderer colour × transition tint, with the alpha times `groupAlpha`.
    Color FinalColor(float groupAlpha) const;

    // nullptr when the object was made without a RectTransform (logged at Awake).
    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above the object.
    Canvas* canvas() const;

    // True when the screen point is inside the rect.
    virtual bool Raycast(const Vector2& screenPoint) const;
    // Adds what it draws.
    virtual void Populate(UIDrawList& list, const UIDrawContext& ctx) const = 0;
    // Adds to `inputs` everything its Populate reads besides what the base class holds (its
    // colours and tints, its rect, its world matrix, the context). False when it cannot say,
    // and it is drawn afresh every frame.
    virtual bool AddDrawInputs(DrawInputs& inputs) const {
        (void)inputs;
        return false;
    }

    void Awake() override;

protected:
    friend void RegisterUITypes();
    friend class UIDrawList;
    // Fills corners and bounds of `quad` from a rect in the graphic's local space.
    void PlaceQuad(UIQuad& quad, const Rect& local) const;

    Color color_ = Color::white;
    bool raycastTarget_ = true;
    Color rendererColor_ = Color::white;
    Color transitionTint_ = Color::white;

private:
    // Where its commands sit in the list UIDrawList::Update made last (list generation, first
    // command, count) and the inputs they were made from, when it could say (known); see
    // UIDrawList::Update.
    mutable DrawInputs drawnFrom_;
    mutable std::uint64_t drawnIn_ = 0;
    mutable bool drawnKnown_ = false;
    mutable std::size_t drawnFirst_ = 0;
    mutable std::size_t drawnCount_ = 0;
};

} // namespace engine
