#pragma once
#include "game/data/CarPaint.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// The two requests the garage screens write themselves: buying a car (105) and choosing the
// driven car (110, no reply). Each returns whether the network manager took it.
class GarageRequests {
public:
    // 105: the model, the car's name, the paint as JSON, and true; reply 106 awaited with the
    // centre spinner.
    static bool RequestCreateCar(uint16_t carIndex, const std::string& carName, const CarPaint& paint);
    // 110: the car slot; no reply and no waiting.
    static bool UseThisCar(uint8_t carPosIndex);
};

} // namespace DevAroridi
