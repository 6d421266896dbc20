/*
 * Bounces a pointer by adding a cosine offset each frame to the height captured in Awake, so
 * offsets never accumulate.
 */
#include "game/menus/GuideIndicatorAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace DevAroridi {

float GuideIndicatorAnimation::OffsetAt(double t) {
    // At t = 0 the factor is 1, giving -30; at t = π/10 it is 0.
    return engine::Mathf::Lerp(0.0f, moveDownY, static_cast<float>(std::cos(10.0 * t) * 0.5 + 0.5));
}

void GuideIndicatorAnimation::Awake() { originalY = transform().localPosition().y; }

void GuideIndicatorAnimation::Update() {
    engine::Vector3 pos = transform().localPosition();
    pos.y = originalY + OffsetAt(engine::Time::time());
    transform().set_localPosition(pos);
}

} // namespace DevAroridi
