#pragma once

namespace DevAroridi {

// Registers the game's components with the engine's type registry: the by-name class lookup
// of start-up and the factories that scene and template files name. Idempotent.
void RegisterGameTypes();

} // namespace DevAroridi
