#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// Declared by the server protocol; no screen reads it.
struct CarNetColor {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    uint8_t A = 0;

    bool operator==(const CarNetColor&) const = default;
};
ENGINE_JSON_RECORD(CarNetColor, R, G, B, A)

} // namespace DevAroridi
