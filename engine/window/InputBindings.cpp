/*
 * Builds the default table of named buttons; each control in a button's list can hold it alone,
 * and "gamepad a" serves both "HandBrake" and "Submit".
 */
#include "engine/window/InputBindings.h"

namespace engine {

InputBindings InputBindings::Default() {
    InputBindings b;
    b.buttons = {
        {"Accelerate", {"up", "w", "gamepad right trigger"}},
        {"Brake", {"down", "s", "gamepad left trigger"}},
        {"HandBrake", {"space", "gamepad a"}},
        {"PollGearsAdd", {"e", "gamepad right shoulder"}},
        {"PollGearsDec", {"q", "gamepad left shoulder"}},
        {"Submit", {"return", "enter", "gamepad a"}},
        {"Cancel", {"escape", "gamepad b"}},
    };
    return b;
}

} // namespace engine
