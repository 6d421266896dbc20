#pragma once

namespace DevAroridi {

// Role of a car in the scene.
enum class CarType : int {
    MyCar = 0,
    AICar = 1,
    GhostCar = 2,
    NPCCar = 3,
    ShowCar = 4,
    OtherCar = 5,
};

} // namespace DevAroridi
