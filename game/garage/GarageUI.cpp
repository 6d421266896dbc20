#include "game/garage/GarageUI.h"

namespace DevAroridi {

GarageUI* GarageUI::Instance = nullptr;

// The garage subsystem fills this in.
void GarageUI::Show(GarageUIType type) {
    shownType = type;
    ++showCalls;
}

} // namespace DevAroridi
