#pragma once

namespace DevAroridi {

// What a gold-spending confirmation is for.
enum class ActionType : int {
    UnlockItem = 0,
    BuyFuel = 1,
    BuyItem = 2,
    Tuning = 3,
    UpgradeCar = 4,
};

} // namespace DevAroridi
