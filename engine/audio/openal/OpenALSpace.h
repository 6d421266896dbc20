#pragma once
#include "engine/math/Vector3.h"

namespace engine {

// The engine is left-handed (z forward), OpenAL right-handed (-z forward): mirroring z maps one
// onto the other, so x stays right and y up.
constexpr Vector3 ToOpenAL(const Vector3& v) { return {v.x, v.y, -v.z}; }

} // namespace engine
