#include "game/garage/DecalPaintUI.h"

namespace DevAroridi {

DecalPaintUI* DecalPaintUI::Instance = nullptr;

// The garage subsystem fills this in.
void DecalPaintUI::OnUnlockDecalGroupSuccess() { ++unlockDecalGroupCalls; }

} // namespace DevAroridi
