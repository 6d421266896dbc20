#include "game/menus/MedalRankingUI.h"

#include "game/ui/UIManager.h"

namespace DevAroridi {

engine::SingleInstance<MedalRankingUI> MedalRankingUI::Instance;

MedalRankingUI* MedalRankingUI::GetInstance() {
    if (!Instance && UIManager::GetUIRoot()) Instance = &UIManager::AttachOverlay<MedalRankingUI>("MedalRankingUI");
    return Instance;
}

// The menus subsystem fills this in.
void MedalRankingUI::SetRankingData(const std::vector<MedalRankingItem>&, int32_t, int32_t) { ++setRankingDataCalls; }

} // namespace DevAroridi
