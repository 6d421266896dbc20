#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// The daily coin-video overlay.
// The menus subsystem fills it in; until then its reply call-back only counts its calls.
class AdVideoDailyRewardUI : public engine::Component {
public:
    static engine::SingleInstance<AdVideoDailyRewardUI> Instance;

    int refreshCalls = 0;

    // Made on first use under the UI root's child "AdVideoDailyRewardUI"; none without a UI.
    static AdVideoDailyRewardUI* GetInstance();
    // Redraws the video rows (after a coin video, reply 132).
    void Refresh();

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
