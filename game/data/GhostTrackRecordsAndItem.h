#pragma once
#include "game/data/GhostTrackRecords.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// A ghost's place on a track.
struct GhostRankingItem {
    uint32_t PlayerID = 0;
    uint8_t CarIndexPos = 0; // the owner's car slot
    int32_t Rank = 0;        // counted from 0 (the best); below 0: not ranked

    bool operator==(const GhostRankingItem&) const = default;
};
ENGINE_JSON_RECORD(GhostRankingItem, PlayerID, CarIndexPos, Rank)

// One row of the ghost list of a track.
struct GhostTrackRecordsAndItem {
    GhostRankingItem ghostRankingItem;
    GhostTrackRecords ghostTrackRecord;

    bool operator==(const GhostTrackRecordsAndItem&) const = default;
};
ENGINE_JSON_RECORD(GhostTrackRecordsAndItem, ghostRankingItem, ghostTrackRecord)

} // namespace DevAroridi
