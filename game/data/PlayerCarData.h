#pragma once
#include "game/data/CarBaseData.h"
#include "game/data/GhostTrackRecords.h"
#include "game/data/OwnedCarParts.h"
#include "game/data/PlayerTrackRecord.h"
#include "game/data/RacingEvent.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <map>
#include <vector>

namespace DevAroridi {

// One owned car with its progress. The maps are keyed by track number (JSON: "3").
struct PlayerCarData {
    CarBaseData playerCarBaseData;
    uint32_t NextGhostLevelEXP = 0; // experience towards the next ghost level
    std::vector<uint8_t> OwnedTitleIDs;
    OwnedCarParts ownCarParts;
    uint32_t DriveTotalDistance = 0; // whole kilometres driven in races
    int16_t StraightWinCount = 0;
    std::map<uint16_t, GhostTrackRecords> SceneGhostTrackRecordsMap;
    std::map<uint16_t, PlayerTrackRecord> PlayerTrackRecordMap;
    std::vector<uint8_t> OwnedRacingTrack; // open track numbers, in the order opened
    std::vector<RacingEvent> Events;       // oldest first

    bool operator==(const PlayerCarData&) const = default;
};
ENGINE_JSON_RECORD(PlayerCarData, playerCarBaseData, NextGhostLevelEXP, OwnedTitleIDs, ownCarParts, DriveTotalDistance,
                   StraightWinCount, SceneGhostTrackRecordsMap, PlayerTrackRecordMap, OwnedRacingTrack, Events)

} // namespace DevAroridi
