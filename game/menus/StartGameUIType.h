#pragma once

namespace DevAroridi {

// The front end's sub-screens; the value is the index into StartGameUI's list of them.
enum class StartGameUIType : int {
    ModeSelect = 0,
    GhostSelect = 1,
    GarageUI = 2,
};

} // namespace DevAroridi
