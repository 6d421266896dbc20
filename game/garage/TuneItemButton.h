#pragma once
#include "game/ui/UISlot.h"

#include "engine/core/Ref.h"

namespace DevAroridi {

// One part item of the tuning screen.
// The garage subsystem fills it in; until then its reply call-back only counts its calls.
class TuneItemButton : public UISlot {
public:
    // The item clicked last.
    static engine::Ref<TuneItemButton> CurSelectedTuneItem;

    int unlockTunePartCalls = 0;

    // The part of this item was bought (reply 128).
    void OnUnlockTunePartSuccess();
};

} // namespace DevAroridi
