/*
 * Passes the start and end of a drag on to the track selection, and drops both while there is
 * none.
 */
#include "game/menus/ReceiveDragEvent.h"

#include "game/menus/GhostSelectUI.h"

namespace DevAroridi {

void ReceiveDragEvent::OnBeginDrag(engine::PointerEventData&) {
    if (GhostSelectUI::Instance) GhostSelectUI::Instance->OnStartDragLevel();
}

void ReceiveDragEvent::OnEndDrag(engine::PointerEventData&) {
    if (GhostSelectUI::Instance) GhostSelectUI::Instance->OnEndDragLevel();
}

} // namespace DevAroridi
