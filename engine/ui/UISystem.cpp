/*
 * Brings the canvases up to date before building the frame's draw list, and swaps in an empty list
 * on reset.
 */
#include "engine/ui/UISystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

void UISystem::Install() {
    static UISystem system;
    Engine::AddSystem(&system);
}

void UISystem::Render() {
    Canvas::ForceUpdateCanvases();
    UIDrawList::UpdateCurrent();
}

void UISystem::OnReset() { UIDrawList::SetCurrent(UIDrawList()); }

} // namespace engine
