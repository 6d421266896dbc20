#pragma once
#include <SDL2/SDL_keycode.h>

#include <string>

namespace engine {

// The engine's name of a key: "a".."z", "0".."9", "space", "return", "escape", "up", "left
// shift", "f1", "[4]" for the keypad's 4, "enter" for the keypad's enter, and the character
// itself for punctuation. Empty for keys the game has no name for.
std::string SdlKeyName(SDL_Keycode key);

} // namespace engine
