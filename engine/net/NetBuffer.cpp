/*
 * Packs fields into a byte vector bit by bit and takes them out again. Fixed-width writers go
 * through WriteBits, which appends at lengthBits_; typed readers and peeks go through PeekBits,
 * which checks the length before touching a byte, and ReadBits then moves position_ forward.
 * Strings and byte blocks are copied whole when the stream stands on a byte boundary and shifted
 * byte by byte otherwise. The stream carries no type marks, so a reader has to ask for the same
 * fields in the order they were written.
 */
#include "engine/net/NetBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace engine {

// The length is taken from data_, not from the moved-from argument; this relies on data_ being
// declared before lengthBits_.
NetBuffer::NetBuffer(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)), lengthBits_(data_.size() * 8) {}

NetBuffer::NetBuffer(std::span<const std::uint8_t> bytes) { Assign(bytes); }

void NetBuffer::Assign(std::span<const std::uint8_t> bytes) {
    data_.assign(bytes.begin(), bytes.end());
    lengthBits_ = bytes.size() * 8;
    position_ = 0;
}

void NetBuffer::Clear() {
    data_.clear();
    lengthBits_ = 0;
    position_ = 0;
}

void NetBuffer::SetPosition(std::size_t bit) {
    // The end itself is a valid position, with nothing left to read. Keeping position_ at or below
    // lengthBits_ is what stops the subtraction in RemainingBits and RequireBits from wrapping.
    if (bit > lengthBits_) {
        throw NetReadError("read position " + std::to_string(bit) + " is past the end of a " +
                           std::to_string(lengthBits_) + "-bit message");
    }
    position_ = bit;
}

// --- writers -----------------------------------------------------------------------------

void NetBuffer::WriteBits(std::uint64_t value, int bitCount) {
    if (bitCount < 0 || bitCount > 64) {
        throw std::invalid_argument("WriteBits: bit count must be 0..64");
    }
    if (bitCount == 0) {
        return;
    }
    // Drops stray high bits, which would otherwise land in the padding and be ORed into the next
    // field. 64 is left out because shifting a 64-bit value by 64 is undefined.
    if (bitCount < 64) {
        value &= (std::uint64_t{1} << bitCount) - 1;
    }
    // Whole bytes at a time: the bits of the last byte past the end are always zero (new bytes
    // come from resize), so the first, partly filled byte takes an OR and the rest a store.
    std::size_t byte = lengthBits_ / 8;
    const int shift = static_cast<int>(lengthBits_ % 8);
    lengthBits_ += static_cast<std::size_t>(bitCount);
    data_.resize(LengthBytes());
    // Example: 0xB5 in 8 bits after a bool has shift 1. The open byte takes the low 7 bits (0x6A,
    // beside the bool's bit 0), value becomes 1 with 1 bit left, and the loop stores 0x01 in the
    // next byte.
    if (shift != 0) {
        data_[byte++] |= static_cast<std::uint8_t>(value << shift);
        value >>= 8 - shift;
        bitCount -= std::min(8 - shift, bitCount);
    }
    for (; bitCount > 0; bitCount -= 8, value >>= 8) {
        data_[byte++] = static_cast<std::uint8_t>(value);
    }
}

// The span must not point into this buffer, since resize may move the storage before the bytes are
// copied.
void NetBuffer::WriteBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    if (lengthBits_ % 8 == 0) {
        data_.resize(lengthBits_ / 8 + bytes.size());
        std::memcpy(data_.data() + lengthBits_ / 8, bytes.data(), bytes.size());
        lengthBits_ += bytes.size() * 8;
        return;
    }
    // Off a byte boundary each byte straddles two: its low bits fill the open byte, its high
    // bits start the next (the padding above them stays zero).
    const int shift = static_cast<int>(lengthBits_ % 8);
    std::size_t at = lengthBits_ / 8;
    lengthBits_ += bytes.size() * 8;
    // With shift between 1 and 7 the length rounds up to one byte more than the bytes written, so
    // the last ++at below still lands inside data_.
    data_.resize(LengthBytes());
    for (std::uint8_t b : bytes) {
        data_[at] = static_cast<std::uint8_t>(data_[at] | (b << shift));
        data_[++at] = static_cast<std::uint8_t>(b >> (8 - shift));
    }
}

void NetBuffer::Write(bool value) { WriteBits(value ? 1u : 0u, 1); }
void NetBuffer::Write(std::uint8_t value) { WriteBits(value, 8); }
void NetBuffer::Write(std::uint16_t value) { WriteBits(value, 16); }
// Going through the unsigned type of the same width avoids sign extension: -1 is passed on as
// 0xFFFF, not as 64 set bits.
void NetBuffer::Write(std::int16_t value) { WriteBits(static_cast<std::uint16_t>(value), 16); }
void NetBuffer::Write(std::uint32_t value) { WriteBits(value, 32); }
void NetBuffer::Write(std::int32_t value) { WriteBits(static_cast<std::uint32_t>(value), 32); }
void NetBuffer::Write(std::uint64_t value) { WriteBits(value, 64); }
void NetBuffer::Write(std::int64_t value) { WriteBits(static_cast<std::uint64_t>(value), 64); }
void NetBuffer::Write(float value) { WriteBits(std::bit_cast<std::uint32_t>(value), 32); }
void NetBuffer::Write(double value) { WriteBits(std::bit_cast<std::uint64_t>(value), 64); }

void NetBuffer::Write(std::string_view text) {
    // The count in front is 32 bits wide, so a longer text could not be described to the reader.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a string field holds at most 4294967295 bytes");
    }
    WriteVariableUInt32(static_cast<std::uint32_t>(text.size()));
    WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void NetBuffer::WriteVariableUInt32(std::uint32_t value) {
    // Example: 300 is written as 0xAC (low seven bits 0x2C plus the top bit), then 0x02. Zero
    // skips the loop and still takes one byte.
    while (value >= 0x80u) {
        WriteBits((value & 0x7Fu) | 0x80u, 8);
        value >>= 7;
    }
    WriteBits(value, 8);
}

// --- readers -----------------------------------------------------------------------------

void NetBuffer::RequireBits(std::size_t bitCount) const {
    // Compares with what is left rather than adding to position_, because a huge bitCount could
    // make the sum wrap.
    if (bitCount > lengthBits_ - position_) {
        throw NetReadError("read of " + std::to_string(bitCount) + " bits at bit " + std::to_string(position_) +
                           " goes past the end of a " + std::to_string(lengthBits_) + "-bit message");
    }
}

std::uint64_t NetBuffer::PeekBits(int bitCount) const {
    if (bitCount < 0 || bitCount > 64) {
        throw std::invalid_argument("ReadBits: bit count must be 0..64");
    }
    // Checked before any byte is touched, so a failed read or peek changes nothing.
    RequireBits(static_cast<std::size_t>(bitCount));
    if (bitCount == 0) {
        return 0;
    }
    // Whole bytes at a time; the bits past the field are masked off at the end.
    std::size_t byte = position_ / 8;
    const int shift = static_cast<int>(position_ % 8);
    std::uint64_t value = 0;
    int done = 0;
    // Example: 8 bits at position 1 of 0x6A 0x01. The first byte gives 0x35 and 7 finished bits,
    // the second adds 0x01 << 7, and the result is 0xB5. A 64-bit field off a boundary touches
    // nine bytes, and the surplus of the ninth is shifted out at the top.
    if (shift != 0) {
        value = data_[byte++] >> shift;
        done = 8 - shift;
    }
    for (; done < bitCount; done += 8) {
        value |= static_cast<std::uint64_t>(data_[byte++]) << done;
    }
    return bitCount < 64 ? value & ((std::uint64_t{1} << bitCount) - 1) : value;
}

std::uint64_t NetBuffer::ReadBits(int bitCount) {
    // Peeks first: if this throws, the position has not moved yet.
    const std::uint64_t value = PeekBits(bitCount);
    position_ += static_cast<std::size_t>(bitCount);
    return value;
}

bool NetBuffer::ReadBoolean() { return ReadBits(1) != 0; }
std::uint8_t NetBuffer::ReadByte() { return static_cast<std::uint8_t>(ReadBits(8)); }
std::uint16_t NetBuffer::ReadUInt16() { return static_cast<std::uint16_t>(ReadBits(16)); }
std::int16_t NetBuffer::ReadInt16() { return static_cast<std::int16_t>(ReadBits(16)); }
std::uint32_t NetBuffer::ReadUInt32() { return static_cast<std::uint32_t>(ReadBits(32)); }
std::int32_t NetBuffer::ReadInt32() { return static_cast<std::int32_t>(ReadBits(32)); }
std::uint64_t NetBuffer::ReadUInt64() { return ReadBits(64); }
std::int64_t NetBuffer::ReadInt64() { return static_cast<std::int64_t>(ReadBits(64)); }
float NetBuffer::ReadFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadBits(32))); }
double NetBuffer::ReadDouble() { return std::bit_cast<double>(ReadBits(64)); }

bool NetBuffer::PeekBoolean() const { return PeekBits(1) != 0; }
std::uint8_t NetBuffer::PeekByte() const { return static_cast<std::uint8_t>(PeekBits(8)); }
std::uint16_t NetBuffer::PeekUInt16() const { return static_cast<std::uint16_t>(PeekBits(16)); }
std::uint32_t NetBuffer::PeekUInt32() const { return static_cast<std::uint32_t>(PeekBits(32)); }
std::int32_t NetBuffer::PeekInt32() const { return static_cast<std::int32_t>(PeekBits(32)); }

std::uint32_t NetBuffer::ReadVariableUInt32() {
    // Earlier bytes of the number are consumed before a later one can fail, so each failure path
    // goes back to this position.
    const std::size_t start = position_;
    std::uint32_t value = 0;
    for (int group = 0; group < 5; ++group) {
        std::uint8_t b = 0;
        try {
            b = ReadByte();
        } catch (const NetReadError&) {
            position_ = start;
            throw;
        }
        const std::uint32_t bits = b & 0x7Fu;
        // The fifth byte carries bits 28..31 only; anything above would not fit 32 bits.
        if (group == 4 && ((b & 0x80u) != 0 || bits > 0x0Fu)) {
            position_ = start;
            throw NetReadError("variable-length integer at bit " + std::to_string(start) + " does not fit 32 bits");
        }
        // Undoes WriteVariableUInt32: 0xAC 0x02 gives 0x2C, then 2 << 7 = 256, together 300.
        value |= bits << (7 * group);
        if ((b & 0x80u) == 0) {
            return value;
        }
    }
    return value; // not reached: the fifth byte either ends the number or throws
}

std::string NetBuffer::ReadString() {
    const std::size_t start = position_;
    const std::uint32_t count = ReadVariableUInt32();
    // Widened to 64 bits because count * 8 can exceed 32. On failure the position returns to
    // before the count, not just before the text.
    if (static_cast<std::uint64_t>(count) * 8 > RemainingBits()) {
        position_ = start;
        throw NetReadError("string of " + std::to_string(count) + " bytes at bit " + std::to_string(start) +
                           " is longer than the " + std::to_string(RemainingBits() / 8) + " bytes left");
    }
    std::string text(count, '\0');
    if (position_ % 8 == 0) {
        std::memcpy(text.data(), data_.data() + position_ / 8, count);
        position_ += static_cast<std::size_t>(count) * 8;
    } else {
        for (char& c : text) {
            // Cannot run past the end, as the whole text was checked against the remaining bits
            // above.
            c = static_cast<char>(ReadByte());
        }
    }
    return text;
}

std::vector<std::uint8_t> NetBuffer::ReadBytes(std::size_t count) {
    // Dividing the remaining bits avoids count * 8, which could wrap for a huge count and pass the
    // check.
    if (count > RemainingBits() / 8) {
        throw NetReadError("read of " + std::to_string(count) + " bytes at bit " + std::to_string(position_) +
                           " goes past the end of a " + std::to_string(lengthBits_) + "-bit message");
    }
    std::vector<std::uint8_t> bytes(count);
    if (position_ % 8 == 0) {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count > 0) {
            std::memcpy(bytes.data(), data_.data() + position_ / 8, count);
        }
        position_ += count * 8;
    } else {
        for (std::uint8_t& b : bytes) {
            b = ReadByte();
        }
    }
    return bytes;
}

} // namespace engine
