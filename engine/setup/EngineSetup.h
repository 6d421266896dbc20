#pragma once

namespace engine {

// Plugs every engine module into the frame loop and the type registry: resource loaders
// (clips, meshes, materials, textures), component types that files name, and the systems
// (input, UI layout and drawing). The programs and whole-game tests call it once at start.
void SetupEngine();

} // namespace engine
