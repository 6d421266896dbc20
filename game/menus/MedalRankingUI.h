#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"
#include "game/data/MedalRankingItem.h"

#include <cstdint>
#include <vector>

namespace DevAroridi {

// The fans-ranking overlay.
// The menus subsystem fills it in; until then its reply call-back only counts its calls.
class MedalRankingUI : public engine::Component {
public:
    static engine::SingleInstance<MedalRankingUI> Instance;

    int setRankingDataCalls = 0;

    // Made on first use under the UI root's child "MedalRankingUI"; none without a UI.
    static MedalRankingUI* GetInstance();
    // The ranking rows and the player's place (reply 134).
    void SetRankingData(const std::vector<MedalRankingItem>& rankingItems, int32_t myRank, int32_t maxRankCout);

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
