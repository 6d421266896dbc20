#include "game/menus/AdVideoDailyRewardUI.h"

#include "game/ui/UIManager.h"

namespace DevAroridi {

engine::SingleInstance<AdVideoDailyRewardUI> AdVideoDailyRewardUI::Instance;

AdVideoDailyRewardUI* AdVideoDailyRewardUI::GetInstance() {
    if (!Instance && UIManager::GetUIRoot())
        Instance = &UIManager::AttachOverlay<AdVideoDailyRewardUI>("AdVideoDailyRewardUI");
    return Instance;
}

// The menus subsystem fills this in.
void AdVideoDailyRewardUI::Refresh() { ++refreshCalls; }

} // namespace DevAroridi
