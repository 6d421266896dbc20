#include "game/garage/GarageTuneUI.h"

namespace DevAroridi {

GarageTuneUI* GarageTuneUI::Instance = nullptr;

// The garage subsystem fills this in.
void GarageTuneUI::RefreshTunedCar(bool ok) {
    lastTuneOk = ok;
    ++refreshTunedCarCalls;
}

} // namespace DevAroridi
