/*
 * Supplies the records that the JSON tests write and read: nested structs, an enum, vectors and
 * maps with integer and string keys. Each struct is followed by ENGINE_JSON_RECORD with its field
 * names. The defaulted comparisons let a test compare whole records after a round trip.
 */
#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Records shaped like the game's configuration records, shared by the JSON tests.
namespace jsontest {

enum class Drive : int16_t { Front = 0, Rear = 1, All = 2 };

struct Wheel {
    float Radius = 0.35f;
    float Width = 0.2f;
    bool operator==(const Wheel&) const = default;
};
ENGINE_JSON_RECORD(Wheel, Radius, Width)

struct CarPaint {
    uint8_t R = 0, G = 0, B = 0, A = 255, Metallic = 0;
    bool operator==(const CarPaint&) const = default;
};
ENGINE_JSON_RECORD(CarPaint, R, G, B, A, Metallic)

struct CarData {
    // The default values from here on appear literally in the text JsonWriteTest expects, so
    // changing one means changing that string.
    std::string Name = "Coupe";
    int32_t bestUsedTime = -1;
    bool CanColor = true;
    double Mass = 1200.5;
    Drive DriveType = Drive::Rear;
    CarPaint Paint;
    std::vector<Wheel> Wheels = {Wheel{}, Wheel{}, Wheel{}, Wheel{}};
    std::vector<uint8_t> Decal = {1, 2};
    // One entry under an integer key shows how a non-string key is written.
    std::map<uint16_t, CarPaint> PaintBySlot = {{7, CarPaint{}}};
    std::map<int32_t, std::string> Notes;
    std::map<std::string, int32_t> Counters = {{"races", 3}};
    bool operator==(const CarData&) const = default;
};
// The names follow the declaration order, which is the order JsonWriteTest expects in the output.
ENGINE_JSON_RECORD(CarData, Name, bestUsedTime, CanColor, Mass, DriveType, Paint, Wheels, Decal, PaintBySlot, Notes,
                   Counters)

// One field of every supported scalar kind.
struct Scalars {
    uint8_t U8 = 0;
    uint16_t U16 = 0;
    int16_t I16 = 0;
    uint32_t U32 = 0;
    int32_t I32 = 0;
    uint64_t U64 = 0;
    int64_t I64 = 0;
    float F = 0;
    double D = 0;
    bool B = false;
    std::string S;
};
ENGINE_JSON_RECORD(Scalars, U8, U16, I16, U32, I32, U64, I64, F, D, B, S)

struct FloatBox {
    // A single float, so a test can check the text of one number without other fields around it.
    float Value = 0;
};
ENGINE_JSON_RECORD(FloatBox, Value)

} // namespace jsontest
