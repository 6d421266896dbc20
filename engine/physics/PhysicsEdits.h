#pragma once
#include <cstdint>

namespace engine::detail {

// Counts writes to the physics components' fields through their setters, and their entering
// and leaving the world: while it and every transform stand as at the last sync, a sync has
// nothing to read again (the layer, a GameObject field, is checked apart).
inline uint64_t gPhysicsEdits = 0;
inline void NoteEdit() { ++gPhysicsEdits; }

} // namespace engine::detail
