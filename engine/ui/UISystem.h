#pragma once
#include "engine/core/Engine.h"

namespace engine {

// Hooks the UI into the frame loop: in the render step it runs the canvas update (layout) and
// makes this frame's draw list (UIDrawList::Current) for the renderer. Pointer events come
// from the EventSystem component, which runs in Update.
class UISystem : public EngineSystem {
public:
    // Registers the one instance with the engine (idempotent).
    static void Install();

    void Render() override;
    void OnReset() override;
};

} // namespace engine
