#pragma once
#include "engine/json/JsonRecord.h"

namespace DevAroridi {

// The player's best on a track.
struct PlayerTrackRecord {
    float bestUsedTime = -1; // seconds; -1: no time yet

    bool operator==(const PlayerTrackRecord&) const = default;
};
ENGINE_JSON_RECORD(PlayerTrackRecord, bestUsedTime)

} // namespace DevAroridi
