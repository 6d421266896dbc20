#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One row of "Configs/CarColorConfig"; no screen reads it.
struct CarColor {
    std::string Desc;
    int32_t index = 0;
    int32_t R = 0;
    int32_t G = 0;
    int32_t B = 0;

    bool operator==(const CarColor&) const = default;
};
ENGINE_JSON_RECORD(CarColor, Desc, index, R, G, B)

} // namespace DevAroridi
