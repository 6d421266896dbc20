#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <vector>

namespace DevAroridi {

// What a car has unlocked; each list holds part positions or numbers in unlock order.
struct OwnedCarParts {
    std::vector<uint8_t> bodys;
    std::vector<uint8_t> wheels; // WheelIndex values
    std::vector<uint8_t> Spoilers;
    std::vector<uint8_t> Hoods;
    std::vector<uint8_t> DecalGroups;
    std::vector<uint8_t> UnderLights;
    std::vector<uint8_t> ExhaustFires;

    bool operator==(const OwnedCarParts&) const = default;
};
ENGINE_JSON_RECORD(OwnedCarParts, bodys, wheels, Spoilers, Hoods, DecalGroups, UnderLights, ExhaustFires)

} // namespace DevAroridi
