#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One entry of the car catalogue ("Configs/CarConfig/PlayerCar/CarList"); carIndex must equal its array position.
struct CarItem {
    int32_t carIndex = 0;
    std::string carConfigName; // file of the model's CarData under "Configs/CarConfig/PlayerCar/"
    std::string carName;       // localisation key
    int32_t price = 0;         // gold

    bool operator==(const CarItem&) const = default;
};
ENGINE_JSON_RECORD(CarItem, carIndex, carConfigName, carName, price)

} // namespace DevAroridi
