#pragma once
#include "game/data/CarPaint.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

struct CarVec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    bool operator==(const CarVec3&) const = default;
};
ENGINE_JSON_RECORD(CarVec3, x, y, z)

struct CarQuaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    bool operator==(const CarQuaternion&) const = default;
};
ENGINE_JSON_RECORD(CarQuaternion, x, y, z, w)

// One decal projected on a car. Position and rotation are in the car's local space; the
// rotation's forward axis is the projection direction.
struct CarDecal {
    uint8_t DecalGroupIndex = 0; // position of the group in "Configs/DecalsConfig"
    uint16_t DecalIndex = 0;     // position of the picture in the group's DecalList
    CarVec3 Pos;
    CarQuaternion DecalRot;
    float SizeX = 0;
    float SizeY = 0;
    float Angle = 0; // about the projection direction, degrees
    CarPaint paint;
    std::string text; // the text of a text decal; empty when none
    bool PaintDecalByPart = false;

    bool operator==(const CarDecal&) const = default;
};
ENGINE_JSON_RECORD(CarDecal, DecalGroupIndex, DecalIndex, Pos, DecalRot, SizeX, SizeY, Angle, paint, text,
                   PaintDecalByPart)

} // namespace DevAroridi
