#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One row of "Configs/LevelUpExp/LevelUpExp"; no screen reads it.
struct LevelUpExpConfig {
    std::string Desc;
    float A = 0;
    float B = 0;
    int32_t MaxExpAtLevel = 0;

    bool operator==(const LevelUpExpConfig&) const = default;
};
ENGINE_JSON_RECORD(LevelUpExpConfig, Desc, A, B, MaxExpAtLevel)

} // namespace DevAroridi
