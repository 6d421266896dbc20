/*
 * Names a key by trying a fixed table, then arithmetic on the function and keypad ranges, then the
 * ASCII character itself. SdlInput matches these names against the bindings and ignores a key
 * whose name is empty.
 */
#include "engine/window/SdlKeyNames.h"

#include <map>

namespace engine {

std::string SdlKeyName(SDL_Keycode key) {
    static const std::map<SDL_Keycode, std::string> named = {
        {SDLK_SPACE, "space"},
        {SDLK_RETURN, "return"},
        {SDLK_ESCAPE, "escape"},
        {SDLK_BACKSPACE, "backspace"},
        {SDLK_TAB, "tab"},
        {SDLK_DELETE, "delete"},
        {SDLK_INSERT, "insert"},
        {SDLK_HOME, "home"},
        {SDLK_END, "end"},
        {SDLK_PAGEUP, "page up"},
        {SDLK_PAGEDOWN, "page down"},
        {SDLK_UP, "up"},
        {SDLK_DOWN, "down"},
        {SDLK_LEFT, "left"},
        {SDLK_RIGHT, "right"},
        {SDLK_LSHIFT, "left shift"},
        {SDLK_RSHIFT, "right shift"},
        {SDLK_LCTRL, "left ctrl"},
        {SDLK_RCTRL, "right ctrl"},
        {SDLK_LALT, "left alt"},
        {SDLK_RALT, "right alt"},
        {SDLK_KP_ENTER, "enter"},
        {SDLK_KP_PLUS, "[+]"},
        {SDLK_KP_MINUS, "[-]"},
        {SDLK_KP_MULTIPLY, "[*]"},
        {SDLK_KP_DIVIDE, "[/]"},
        {SDLK_KP_PERIOD, "[.]"},
    };
    if (auto it = named.find(key); it != named.end()) return it->second;
    // SDL numbers F1 to F12 in sequence, so F5 is 4 past F1 and gives "f5".
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(key - SDLK_F1 + 1);
    // SDL places the keypad's 0 after its 9, so the sum below can't cover it; there, the keypad's
    // 4 is 3 past 1 and gives "[4]".
    if (key == SDLK_KP_0) return "[0]";
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return "[" + std::to_string(key - SDLK_KP_1 + 1) + "]";
    // Printable keys are their ASCII character; letters are lower case already.
    if (key > ' ' && key < 127) return std::string(1, static_cast<char>(key));
    return {};
}

} // namespace engine
