#pragma once
#include <cstdint>

namespace DevAroridi {

// Driven wheels of a car model (`CarData::DriveType` holds the value). Shown in the garage;
// every race car drives its rear wheels whatever the model says.
enum class CarDriveType : int32_t {
    FrontDrive = 0,
    RearDrive = 1,
    FourDrive = 2,
};

} // namespace DevAroridi
