#pragma once
#include "game/data/MatchType.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// The match ticket of one race, from the start reply; echoed back in the finish request.
struct StartGameServerData {
    uint8_t matchType = 0; // a MatchType value
    uint8_t carIndexPos = 0;
    uint32_t ghostPKID = 0;
    uint8_t ghostCarIndexPos = 0;
    uint16_t ghostPKSceneIndex = 0; // track number
    uint16_t gameKey = 0;

    bool operator==(const StartGameServerData&) const = default;
};
ENGINE_JSON_RECORD(StartGameServerData, matchType, carIndexPos, ghostPKID, ghostCarIndexPos, ghostPKSceneIndex, gameKey)

} // namespace DevAroridi
