#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Thrown when a read would go past the end of a buffer, or the bytes cannot be what the
// reader expects (a string count larger than what is left, a variable-length integer that
// does not end). A failed read leaves the read position where it was.
class NetReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bit stream every network message body is made of.
//
// Each field's bits are appended at the current bit position, least significant bit first,
// with no padding or alignment between fields: a byte written after a bool occupies bits 1 to 8.
// Bit i of the stream is bit (i % 8) of byte (i / 8). Fixed-width fields (bool 1 bit, byte 8,
// (u)int16 16, (u)int32 32, (u)int64 64, float and double as their IEEE 754 bit patterns) are
// written at the current position, low bits first. A string is its UTF-8 byte count as a
// variable-length unsigned integer (7 bits per byte, low group first, the top bit set on every
// byte but the last), then the bytes. Bits past the end of the last byte are zero.
//
// Writers append at the end; readers consume from the read position, which starts at bit 0.
class NetBuffer {
public:
    NetBuffer() = default;
    // A buffer holding `bytes` (whole bytes, so its length is a multiple of 8 bits).
    explicit NetBuffer(std::vector<std::uint8_t> bytes);
    explicit NetBuffer(std::span<const std::uint8_t> bytes);

    // Replaces the content with `bytes` and rewinds; keeps the allocated memory.
    void Assign(std::span<const std::uint8_t> bytes);
    // Empties the buffer and rewinds; keeps the allocated memory.
    void Clear();

    // The written bytes, the last one padded with zero bits.
    std::span<const std::uint8_t> Data() const { return {data_.data(), LengthBytes()}; }
    std::size_t LengthBits() const { return lengthBits_; }
    std::size_t LengthBytes() const { return (lengthBits_ + 7) / 8; }

    // Read position, in bits from the start.
    std::size_t Position() const { return position_; }
    void SetPosition(std::size_t bit);
    std::size_t RemainingBits() const { return lengthBits_ - position_; }

    // --- writers -------------------------------------------------------------------------
    // Only the exact types below are accepted, so that a literal or a narrowing conversion
    // never picks a field width by accident (write `std::uint8_t{3}`, not `3`, for a byte).
    void Write(bool value);
    void Write(std::uint8_t value);
    void Write(std::uint16_t value);
    void Write(std::int16_t value);
    void Write(std::uint32_t value);
    void Write(std::int32_t value);
    void Write(std::uint64_t value);
    void Write(std::int64_t value);
    void Write(float value);
    void Write(double value);
    void Write(std::string_view text);
    void Write(const std::string& text) { Write(std::string_view(text)); }
    void Write(const char* text) { Write(std::string_view(text)); }
    template <typename T>
    void Write(T) = delete;

    // The low `bitCount` bits of `value` (0..64).
    void WriteBits(std::uint64_t value, int bitCount);
    // Raw bytes, with no count in front.
    void WriteBytes(std::span<const std::uint8_t> bytes);
    // 7 bits per byte, low group first, top bit set on every byte but the last (1..5 bytes).
    void WriteVariableUInt32(std::uint32_t value);

    // --- readers -------------------------------------------------------------------------
    bool ReadBoolean();
    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::int16_t ReadInt16();
    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32();
    std::uint64_t ReadUInt64();
    std::int64_t ReadInt64();
    float ReadFloat();
    double ReadDouble();
    // The count is checked against the bytes left before anything is allocated.
    std::string ReadString();
    std::uint64_t ReadBits(int bitCount);
    std::vector<std::uint8_t> ReadBytes(std::size_t count);
    // Rejects a sixth byte and bits beyond the 32nd.
    std::uint32_t ReadVariableUInt32();

    // Read without moving the read position.
    bool PeekBoolean() const;
    std::uint8_t PeekByte() const;
    std::uint16_t PeekUInt16() const;
    std::uint32_t PeekUInt32() const;
    std::int32_t PeekInt32() const;

private:
    // Throws NetReadError unless `bitCount` more bits can be read.
    void RequireBits(std::size_t bitCount) const;
    std::uint64_t PeekBits(int bitCount) const;

    std::vector<std::uint8_t> data_;
    std::size_t lengthBits_ = 0;
    std::size_t position_ = 0;
};

} // namespace engine
