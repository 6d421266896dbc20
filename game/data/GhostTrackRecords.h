#pragma once
#include "game/data/CarBaseData.h"

#include "engine/json/JsonRecord.h"

namespace DevAroridi {

// A recorded run: its time and the car that drove it.
struct GhostTrackRecords {
    float usedTime = 0; // seconds
    CarBaseData ghostCarBaseData;

    bool operator==(const GhostTrackRecords&) const = default;
};
ENGINE_JSON_RECORD(GhostTrackRecords, usedTime, ghostCarBaseData)

} // namespace DevAroridi
