#include "game/garage/TuneItemButton.h"

namespace DevAroridi {

engine::Ref<TuneItemButton> TuneItemButton::CurSelectedTuneItem;

// The garage subsystem fills this in.
void TuneItemButton::OnUnlockTunePartSuccess() { ++unlockTunePartCalls; }

} // namespace DevAroridi
