#pragma once
#include "game/data/CarDecal.h"
#include "game/data/CarPaint.h"
#include "game/data/OptionalRecord.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DevAroridi {

// One car as the server keeps it; also the shape of a ghost's car and of a viewed player's car.
// The three paints may be absent (JSON null): the garage then shows its default wheel and
// under-light paint and leaves the body material as it is.
struct CarBaseData {
    uint16_t carIndex = 0;  // car model number: position in the car catalogue
    uint8_t GhostLevel = 0; // counted from 0; shown as GhostLevel + 1
    bool IsAT = false;      // automatic gearbox
    std::optional<CarPaint> carPaint;
    uint8_t PowerAndHandleLevel = 0; // upgrade steps bought, power and handling together
    uint8_t PowerDistLevel = 0;      // how many of them are power; the rest are handling
    uint8_t usedBody = 0;            // position in the model's BodyPartsConfig
    uint8_t usedWheel = 0;           // WheelIndex of the fitted wheels
    uint8_t usedSpoiler = 0;         // position in the model's SpoilerPartsConfig
    uint8_t usedHood = 0;            // position in the model's HoodPartsConfig
    uint8_t usedUnderLight = 0;      // 0: none; otherwise on, in UnderLightColor
    std::string playerName;
    std::vector<CarDecal> carDecal;
    uint8_t UsedTitleID = 0;
    std::optional<CarPaint> WheelHubPaint;
    std::optional<CarPaint> UnderLightColor;
    uint32_t MedalCount = 0; // fans won with this car

    bool operator==(const CarBaseData&) const = default;
};
ENGINE_JSON_RECORD(CarBaseData, carIndex, GhostLevel, IsAT, carPaint, PowerAndHandleLevel, PowerDistLevel, usedBody,
                   usedWheel, usedSpoiler, usedHood, usedUnderLight, playerName, carDecal, UsedTitleID, WheelHubPaint,
                   UnderLightColor, MedalCount)

} // namespace DevAroridi
