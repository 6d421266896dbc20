#include "engine/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    float value;
    if (s < extremumSlip) {
        const float u = 1 - s / extremumSlip;
        value = extremumValue * (1 - u * u * u);
    } else if (s < asymptoteSlip) {
        const float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * u * u * (3 - 2 * u);
    } else {
        // Also the case of an asymptote at or before the extremum.
        value = s > extremumSlip || extremumSlip <= 0 ? asymptoteValue : extremumValue;
    }
    return value * stiffness;
}

float WheelFrictionCurve::Slope(float slip) const {
    const float s = std::fabs(slip);
    float slope = 0;
    if (s < extremumSlip) {
        const float u = 1 - s / extremumSlip;
        slope = 3 * extremumValue * u * u / extremumSlip;
    } else if (s < asymptoteSlip) {
        const float width = asymptoteSlip - extremumSlip;
        const float u = (s - extremumSlip) / width;
        slope = (asymptoteValue - extremumValue) * 6 * u * (1 - u) / width;
    }
    return slope * stiffness;
}

float WheelFrictionCurve::peak() const { return std::max({extremumValue, asymptoteValue, 0.0f}) * stiffness; }

} // namespace engine
