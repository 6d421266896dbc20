#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

// Which keys and gamepad controls hold each named button, and how the gamepad's stick and d-pad
// move the axes. Keys go by their engine names ("up", "space"); gamepad controls by "gamepad "
// and the control: "gamepad a", "gamepad right shoulder", "gamepad left trigger".
struct InputBindings {
    std::map<std::string, std::vector<std::string>, std::less<>> buttons;
    // The left stick's x and the d-pad's left/right drive this axis; its y and up/down the other.
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float stickDeadZone = 0.2f;    // of full deflection
    float triggerThreshold = 0.3f; // of a full pull: a trigger past it holds its button

    // The game's driving buttons ("Accelerate", "Brake", "HandBrake", "PollGearsAdd",
    // "PollGearsDec") on the arrows/WASD and the gamepad, plus "Submit" and "Cancel".
    static InputBindings Default();
};

} // namespace engine
