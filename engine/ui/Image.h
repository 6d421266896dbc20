#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/UIDrawList.h"

#include <string>

namespace engine {

// A sprite (by resource name) or a plain colour filling the rect. A Filled image shows only
// fillAmount of itself: Horizontal from the left (fillOrigin 0) or right (1), Vertical from the
// bottom (0) or top (1), radial fills around the centre starting at fillOrigin (bottom, right,
// top, left for Radial360) clockwise or not; gauges and timers use them.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    using FillMethod = UIFillMethod;

    const std::string& sprite() const { return sprite_; }
    void set_sprite(std::string name) { sprite_ = std::move(name); }
    Type type() const { return type_; }
    void set_type(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void set_fillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float amount); // clamped to 0..1
    int fillOrigin() const { return fillOrigin_; }
    void set_fillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void set_fillClockwise(bool on) { fillClockwise_ = on; }
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool on) { preserveAspect_ = on; }

    void Populate(UIDrawList& list, const UIDrawContext& ctx) const override;
    bool AddDrawInputs(DrawInputs& inputs) const override;

private:
    friend void RegisterUITypes();
    std::string sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

} // namespace engine
