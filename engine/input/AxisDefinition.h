#pragma once
#include <string>

namespace engine {

// How a named axis reads its keys and how GetAxis follows the raw value.
// A key name here matches both keys (InjectKey) and buttons (InjectButton) of that name.
struct AxisDefinition {
    std::string positiveKey{};    // held: raw value +1
    std::string negativeKey{};    // held: raw value -1 (both held: 0)
    float gravity = 3.0f;         // units per second back toward 0 while the raw value is 0
    float sensitivity = 3.0f;     // units per second toward a non-zero raw value
    bool snap = true;             // when the raw value reverses sign, restart from 0
    std::string altPositiveKey{}; // optional second pair, e.g. "d"/"a" beside "right"/"left"
    std::string altNegativeKey{};
};

} // namespace engine
