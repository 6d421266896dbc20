#include "game/garage/ViewGarage.h"

namespace DevAroridi {

ViewGarage* ViewGarage::CurrentView = nullptr;

// The garage subsystem fills this in.
void ViewGarage::ShowGarage(const CarBaseData&) { ++showGarageCalls; }

} // namespace DevAroridi
