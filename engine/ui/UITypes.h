#pragma once

namespace engine {

// Registers every UI component (and the rect transform, the event system and the touch-gesture
// recogniser) in the TypeRegistry with its editor fields, so UI templates build with them, and
// lets the gesture recogniser pick UI elements. Safe to call more than once.
//
// Field names follow the accessors ("anchoredPosition", "sizeDelta", "color", "onClick"...);
// enums are written by name ("Filled", "MiddleCenter"); references are {"ref": id}; an event
// field is a list of persistent calls (see UIEvent).
void RegisterUITypes();

} // namespace engine
