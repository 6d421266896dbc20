#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

// A view (the viewport, its own rect by default) onto a larger content rect, moved by dragging
// and by the scroll wheel. After a drag the content keeps moving with the drag's velocity,
// slowing by decelerationRate per second (inertia). Past the content's edges it is pulled back
// (Elastic, taking about `elasticity` seconds) or stopped (Clamped). Time is unscaled, so
// lists move while the game is paused.
//
// normalizedPosition is 0 when the content shows its left/bottom end and 1 at its right/top
// end. Positions are the content's anchored position; the content is expected to be a direct
// child of the viewport at scale 1.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public ICanvasElement {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const;
    void set_content(RectTransform* r);
    RectTransform* viewport() const;
    void set_viewport(RectTransform* r);
    bool horizontal() const { return horizontal_; }
    void set_horizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void set_vertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void set_movementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void set_elasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void set_inertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void set_decelerationRate(float r) { decelerationRate_ = r; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void set_scrollSensitivity(float s) { scrollSensitivity_ = s; }

    // Content units per second.
    Vector2 velocity() const { return velocity_; }
    void set_velocity(const Vector2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void set_normalizedPosition(const Vector2& p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    // Raised with normalizedPosition whenever the content moved in a frame.
    UIEvent<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Rebuild(CanvasUpdate phase) override;

private:
    friend void RegisterUITypes();
    struct Bounds2 {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    RectTransform* viewRect() const;
    void UpdateBounds();
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    bool LocalPoint(const Vector2& screen, Vector2& local) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Bounds2 viewBounds_;
    Bounds2 contentBounds_;
    Vector2 prevPosition_;
    Bounds2 prevViewBounds_;
    Bounds2 prevContentBounds_;
};

} // namespace engine
