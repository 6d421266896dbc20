#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace DevAroridi {

// Tells the track selection when the player starts and stops dragging the track carousel.
class ReceiveDragEvent : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
};

} // namespace DevAroridi
