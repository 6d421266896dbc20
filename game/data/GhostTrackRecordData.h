#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace DevAroridi {

// One sample of a ghost run: progress distance in half metres, way offset and speed, packed in
// 4 bytes (distance as unsigned 16-bit little-endian, then the offset byte, then the speed byte).
// Values outside a field's range wrap (kept modulo 65536 or 256).
struct GhostTrackRecordData {
    uint16_t Distance = 0;  // half metres
    uint8_t WayOffset = 0;  // (way offset + 0.5) × 250: 0 left edge, 125 centre, 250 right edge
    uint8_t DriveSpeed = 0; // m/s

    GhostTrackRecordData() = default;
    GhostTrackRecordData(float distance, float wayOffset, float driveSpeed);

    float GetDistance() const { return Distance * 0.5f; }
    float GetWayOffset() const { return WayOffset / 250.0f - 0.5f; }
    float GetDriveSpeed() const { return DriveSpeed; }

    static constexpr int BytesCount() { return 4; }
    static constexpr int WayOffsetBytesOffset() { return 2; }
    static constexpr int DriveSpeedByteOffset() { return 3; }

    // Appends the sample's 4 bytes.
    void AddToByteList(std::vector<uint8_t>& byteList) const;
    // Reads the sample at byte 4 × index of a record (the record must hold it).
    static GhostTrackRecordData FromBytes(const std::vector<uint8_t>& record, size_t index);

    bool operator==(const GhostTrackRecordData&) const = default;
};

// Orders samples by distance.
struct TrackRecordComp {
    int Compare(const GhostTrackRecordData& x, const GhostTrackRecordData& y) const {
        return x.Distance < y.Distance ? -1 : x.Distance > y.Distance ? 1 : 0;
    }
    bool operator()(const GhostTrackRecordData& x, const GhostTrackRecordData& y) const { return Compare(x, y) < 0; }
};

} // namespace DevAroridi
