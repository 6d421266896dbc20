#pragma once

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

    // Friction coefficient (force per newton of load) at this slip.
    float Evaluate(float slip) const;
    // d Evaluate / d |slip|.
    float Slope(float slip) const;
    // The largest value the curve reaches: the friction budget per newton of load.
    float peak() const;
};

} // namespace engine
