#pragma once

namespace DevAroridi {

// Puts the game together before start-up: registers every layer's component types (the by-name
// class lookup of start-up and the factories that scene and template files name) and the hooks
// by which lower layers reach higher ones, and sets the restart's clear steps. Idempotent.
void RegisterGameTypes();

} // namespace DevAroridi
