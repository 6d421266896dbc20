#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// One entry of a car's racing log.
struct RacingEvent {
    // Length of a car's log (the server keeps it; the client shows what it gets).
    static constexpr int MaxEventCount = 20;

    uint8_t eventType = 0; // 0: someone raced this car's ghost; 1: this car raced someone's ghost
    uint32_t rivalID = 0;
    uint8_t rivalCarIndexPos = 0;
    std::string rivalName;
    bool youWin = false;
    uint32_t Fans = 0;
    uint32_t time = 0; // whole minutes since 2016-01-01 00:00 UTC

    bool operator==(const RacingEvent&) const = default;
};
ENGINE_JSON_RECORD(RacingEvent, eventType, rivalID, rivalCarIndexPos, rivalName, youWin, Fans, time)

} // namespace DevAroridi
