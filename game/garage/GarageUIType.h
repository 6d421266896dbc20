#pragma once

namespace DevAroridi {

// The garage screens; the value is the index into GarageUI's list of them.
enum class GarageUIType : int {
    AllCars = 0,
    CreateCar = 1,
    TuneCar = 2,
    ShowMyCar = 3,
};

} // namespace DevAroridi
