#pragma once

namespace DevAroridi {

// Registers the game's components with the engine's type registry: the by-name class lookup
// of start-up and the factories that scene and template files name; then connects the layers
// (RegisterLayerHooks). Runs once at start-up, before the first scene loads. Idempotent.
void RegisterGameTypes();

} // namespace DevAroridi
