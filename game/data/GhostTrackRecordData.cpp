#include "game/data/GhostTrackRecordData.h"

#include <cmath>

namespace DevAroridi {

namespace {
// The integer part, wrapped into the field's width. Converting an out-of-range float straight
// to a narrow unsigned type is undefined, so go through a wide integer and mask. Values beyond
// the wide range (and not-a-number) read as 0.
uint32_t Wrapped(double value, uint32_t mask) {
    const double t = std::trunc(value);
    if (!(std::fabs(t) < 9.0e18)) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t)) & mask);
}
} // namespace

GhostTrackRecordData::GhostTrackRecordData(float distance, float wayOffset, float driveSpeed)
    // The sums are taken in float, as the record's producers compute them.
    : Distance(static_cast<uint16_t>(Wrapped(2.0f * distance + 0.5f, 0xFFFF))),
      WayOffset(static_cast<uint8_t>(Wrapped((wayOffset + 0.5f) * 250.0f, 0xFF))),
      DriveSpeed(static_cast<uint8_t>(Wrapped(driveSpeed, 0xFF))) {}

void GhostTrackRecordData::AddToByteList(std::vector<uint8_t>& byteList) const {
    byteList.push_back(static_cast<uint8_t>(Distance & 0xFF));
    byteList.push_back(static_cast<uint8_t>(Distance >> 8));
    byteList.push_back(WayOffset);
    byteList.push_back(DriveSpeed);
}

GhostTrackRecordData GhostTrackRecordData::FromBytes(const std::vector<uint8_t>& record, size_t index) {
    const size_t at = index * BytesCount();
    GhostTrackRecordData sample;
    sample.Distance = static_cast<uint16_t>(record.at(at) | (record.at(at + 1) << 8));
    sample.WayOffset = record.at(at + WayOffsetBytesOffset());
    sample.DriveSpeed = record.at(at + DriveSpeedByteOffset());
    return sample;
}

} // namespace DevAroridi
