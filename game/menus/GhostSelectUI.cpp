#include "game/menus/GhostSelectUI.h"

namespace DevAroridi {

engine::SingleInstance<GhostSelectUI> GhostSelectUI::Instance;

// The menus subsystem fills these in.
void GhostSelectUI::SaveGhostRanking(int32_t, int32_t, const std::vector<GhostTrackRecordsAndItem>&) {
    ++saveGhostRankingCalls;
}
void GhostSelectUI::NotifyUnlockTrackSuccess() { ++notifyUnlockTrackCalls; }

} // namespace DevAroridi
