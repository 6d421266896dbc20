#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// A colour with a metallic amount (body, wheel hub, under-light and decal paint).
struct CarPaint {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 255;
    uint8_t Metallic = 0; // 0 to 255

    bool operator==(const CarPaint&) const = default;
};
ENGINE_JSON_RECORD(CarPaint, R, G, B, A, Metallic)

} // namespace DevAroridi
