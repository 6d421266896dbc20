#pragma once
#include "game/data/GhostTrackRecordsAndItem.h"

#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <vector>

namespace DevAroridi {

// The track and ghost selection, the front end's second sub-screen.
// The menus subsystem fills it in; until then its reply call-backs only count their calls.
class GhostSelectUI : public engine::Component {
public:
    static engine::SingleInstance<GhostSelectUI> Instance;

    int saveGhostRankingCalls = 0;
    int notifyUnlockTrackCalls = 0;

    // The ghost list of the track asked for (reply 118).
    void SaveGhostRanking(int32_t myRank, int32_t maxRank, const std::vector<GhostTrackRecordsAndItem>& ghostRecords);
    // A track was bought (reply 128).
    void NotifyUnlockTrackSuccess();

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
