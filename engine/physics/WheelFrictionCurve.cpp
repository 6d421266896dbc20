/*
 * Works out the friction curve's greatest coefficient.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <algorithm>

namespace engine {

// Floored at zero before scaling: 1, 0.5, stiffness 2 give 2.
float WheelFrictionCurve::peak() const { return std::max({extremumValue, asymptoteValue, 0.0f}) * stiffness; }

} // namespace engine
