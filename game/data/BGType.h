#pragma once

namespace DevAroridi {

// The screen backgrounds.
enum class BGType : int {
    StartGame = 0,
    SelectGame = 1,
    LoadingScene = 2,
    ViewCar = 3,
    Black = 4,
    Gray = 5,
};

} // namespace DevAroridi
