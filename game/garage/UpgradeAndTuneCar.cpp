#include "game/garage/UpgradeAndTuneCar.h"

namespace DevAroridi {

UpgradeAndTuneCar* UpgradeAndTuneCar::Instance = nullptr;

// The garage subsystem fills this in.
void UpgradeAndTuneCar::RefreshUI() { ++refreshUICalls; }

} // namespace DevAroridi
