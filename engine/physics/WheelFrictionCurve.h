#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Tyre friction against slip, as a multiple of the tyre's load: a two-piece curve through
// (0, 0), the extremum and the asymptote, flat beyond the asymptote, all values times
// `stiffness`. From 0 to the extremum it rises as 1 − (1 − u)³ (u = slip / extremumSlip),
// so it starts at three times the mean slope and arrives flat; from the extremum to the
// asymptote it eases (smoothstep) to the asymptote value, flat at both ends. The curve
// depends on the slip's magnitude only.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Friction coefficient (force per newton of load) at this slip. Inline: the tyre solve
    // reads it several times per wheel per step.
    float Evaluate(float slip) const {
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
    // d Evaluate / d |slip|.
    float Slope(float slip) const {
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
    // The largest value the curve reaches: the friction budget per newton of load.
    float peak() const { return std::max({extremumValue, asymptoteValue, 0.0f}) * stiffness; }
};

} // namespace engine
