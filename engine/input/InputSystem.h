#pragma once
#include "engine/core/Engine.h"

namespace engine {

// Hooks the input state into the frame loop: this frame's edges are made before anything
// reads them, and an engine reset forgets all input.
class InputSystem : public EngineSystem {
public:
    // Registers the one instance with the engine (idempotent).
    static void Install();

    void BeginFrame() override;
    void OnReset() override;
};

} // namespace engine
