#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Bounces the rookie guide's pointer 30 units down and back (period 2π/10 s of game time).
class GuideIndicatorAnimation : public engine::Component {
public:
    static constexpr float moveDownY = -30.0f;
    float originalY = 0;

    // The pointer's offset below its start at game time t.
    static float OffsetAt(double t);

    void Awake() override;
    void Update() override;
};

} // namespace DevAroridi
