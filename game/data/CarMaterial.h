#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// Declared by the server protocol; no screen reads it.
struct CarMaterial {
    uint32_t color = 0;
    uint8_t DecalIndex = 0;

    bool operator==(const CarMaterial&) const = default;
};
ENGINE_JSON_RECORD(CarMaterial, color, DecalIndex)

} // namespace DevAroridi
