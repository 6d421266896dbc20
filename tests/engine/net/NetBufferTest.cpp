/*
 * Holds the bit stream of NetBuffer and NetOutgoingMessage to a fixed layout: fields follow each
 * other without alignment, lowest bit first, so a bool takes one bit and shifts everything after
 * it. Written values are compared with literal bytes, with a slow bit-by-bit model, or with what a
 * second NetBuffer reads back from the same bytes. The stream carries no field types or widths, so
 * reads must repeat the order and widths of the writes. The last tests feed in short or malformed
 * bytes and expect NetReadError, with the read position left where it was.
 */
#include "engine/net/NetBuffer.h"
#include "engine/net/NetOutgoingMessage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the buffer's bytes, including a partly filled last one, into a vector that can be
// compared and printed.
Bytes BytesOf(const NetBuffer& buffer) {
    auto data = buffer.Data();
    return {data.begin(), data.end()};
}

// --- exact bytes of the game's messages --------------------------------------------------

struct WireCase {
    const char* name;
    std::function<void(NetOutgoingMessage&)> write;
    Bytes expected;
    // Kept apart from the bytes because they cannot show it: streams of 65 and 72 bits both fill
    // nine bytes.
    std::size_t bits;
};

TEST(NetBufferTest, WritesTheGameMessagesBitExactly) {
    const std::string twoHundred(200, 'x');
    // The count 200 is split into groups of seven bits, low group first: 200 & 0x7F is 0x48, which
    // becomes 0xC8 with the continue bit, and 200 >> 7 leaves 0x01.
    Bytes twoHundredBytes = {0xC8, 0x01};
    twoHundredBytes.insert(twoHundredBytes.end(), 200, 'x');

    const std::vector<WireCase> cases = {
        {"request with key only (131)",
         [](NetOutgoingMessage& m) {
             m.Write(std::uint16_t{131});
             // Integers go out low byte first, so 0x01020304 appears as 04 03 02 01.
             m.Write(std::uint32_t{0x01020304});
             m.Write(std::uint16_t{0x0506});
         },
         {0x83, 0x00, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05},
         64},
        {"login without key (101 guest \"ab\")",
         [](NetOutgoingMessage& m) {
             m.Write(std::uint16_t{101});
             m.Write(std::uint8_t{0});
             // A literal has to reach a string overload. By the language rules a char pointer
             // converts to bool ahead of any conversion to a string class, and that would write a
             // single bit.
             m.Write("ab");
         },
         {0x65, 0x00, 0x00, 0x02, 0x61, 0x62},
         48},
        {"key then a bool (103 full)",
         [](NetOutgoingMessage& m) {
             m.Write(std::uint16_t{103});
             m.Write(std::uint32_t{1});
             m.Write(std::uint16_t{2});
             // The bool adds one bit to the 64 before it, so the length is 65 and the other seven
             // bits of the ninth byte stay zero.
             m.Write(true);
         },
         {0x67, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01},
         65},
        {"key then a byte (110 slot 3)",
         [](NetOutgoingMessage& m) {
             m.Write(std::uint16_t{110});
             m.Write(std::uint32_t{1});
             m.Write(std::uint16_t{2});
             m.Write(std::uint8_t{3});
         },
         {0x6E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03},
         72},
        {"a byte after a bool starts at bit 1",
         [](NetOutgoingMessage& m) {
             m.Write(true);
             // The bool holds bit 0, so the seven low zeros of 0x80 fill the rest of the first
             // byte and its top bit becomes bit 0 of the second.
             m.Write(std::uint8_t{0x80});
         },
         {0x01, 0x01},
         9},
        {"a string after a bool",
         [](NetOutgoingMessage& m) {
             m.Write(true);
             // Count and characters are both shifted by one: the count 1 becomes 2 and joins the
             // bool to make 0x03, and 'A' (0x41) becomes 0x82. The last byte holds the top bit of
             // 'A', which is zero.
             m.Write("A");
         },
         {0x03, 0x82, 0x00},
         17},
        {"a float after a bool",
         [](NetOutgoingMessage& m) {
             m.Write(true);
             // 1.5f has the bit pattern 0x3FC00000. Shifted up by one, with the bool below it,
             // this is 0x7F800001, sent low byte first.
             m.Write(1.5f);
         },
         {0x01, 0x00, 0x80, 0x7F, 0x00},
         33},
        {"login reply (102 ok, 7, 9)",
         [](NetOutgoingMessage& m) {
             m.Write(std::uint16_t{102});
             m.Write(true);
             // After the bool, 7 becomes 7 * 2 + 1 = 0x0F and the 9 that follows becomes 0x12.
             m.Write(std::uint32_t{7});
             m.Write(std::uint16_t{9});
         },
         {0x66, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00},
         65},
        {"empty string", [](NetOutgoingMessage& m) { m.Write(""); }, {0x00}, 8},
        {"200-byte string has a two-byte count", [&](NetOutgoingMessage& m) { m.Write(twoHundred); }, twoHundredBytes,
         8 * 202},
        {"negative int, two's complement",
         [](NetOutgoingMessage& m) { m.Write(std::int32_t{-2}); },
         {0xFE, 0xFF, 0xFF, 0xFF},
         32},
    };
    for (const WireCase& c : cases) {
        NetOutgoingMessage message;
        c.write(message);
        EXPECT_EQ(BytesOf(message), c.expected) << c.name;
        EXPECT_EQ(message.LengthBits(), c.bits) << c.name;
    }
}

TEST(NetBufferTest, VariableLengthCountsUseSevenBitGroups) {
    // The values sit on both sides of each step in size: 127 is the last to fit one byte and 16383
    // the last to fit two. The largest value needs five bytes, the fifth holding just the four
    // bits left after 4 * 7 = 28.
    const std::vector<std::pair<std::uint32_t, Bytes>> cases = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& [value, bytes] : cases) {
        NetBuffer written;
        written.WriteVariableUInt32(value);
        EXPECT_EQ(BytesOf(written), bytes) << value;
        NetBuffer read(bytes);
        EXPECT_EQ(read.ReadVariableUInt32(), value);
        EXPECT_EQ(read.RemainingBits(), 0u);
    }
}

// --- round trips ------------------------------------------------------------------------

// Every field kind, with edge values, written after `offset` leading bits and read back.
TEST(NetBufferTest, EveryFieldRoundTripsAtEveryBitOffset) {
    // The text has characters of several bytes each, so a count of characters instead of bytes
    // would cut it short.
    const std::string utf8 = "车 race \xF0\x9F\x8F\x81";
    // 128 is the shortest length whose count takes two bytes.
    const std::string long128(128, 'q');
    const Bytes raw = {0x00, 0xFF, 0x5A, 0xA5};
    const float negativeZero = -0.0f;
    // A NaN with extra bits set, to show that the pattern travels unchanged and is not replaced by
    // a default NaN.
    const float nan = std::bit_cast<float>(0x7FC00123u);
    const double denormal = std::numeric_limits<double>::denorm_min();

    for (int offset = 0; offset < 8; ++offset) {
        NetBuffer buffer;
        // Moves every later field by 0 to 7 bits. At offset 0 nothing is written, so a width of
        // zero must be accepted.
        buffer.WriteBits(0x55, offset);
        buffer.Write(true);
        buffer.Write(false);
        buffer.Write(std::uint8_t{0xFF});
        buffer.Write(std::uint16_t{0xBEEF});
        buffer.Write(std::int16_t{-32768});
        buffer.Write(std::uint32_t{0xFFFFFFFFu});
        buffer.Write(std::numeric_limits<std::int32_t>::min());
        buffer.Write(std::uint64_t{0x0123456789ABCDEFull});
        buffer.Write(std::int64_t{-1});
        buffer.Write(negativeZero);
        buffer.Write(nan);
        buffer.Write(std::numeric_limits<float>::infinity());
        buffer.Write(denormal);
        buffer.Write(utf8);
        buffer.Write(long128);
        buffer.Write("");
        buffer.WriteBytes(raw);
        buffer.WriteVariableUInt32(300);
        buffer.WriteBits(0x1FFFF, 17);

        NetBuffer read(buffer.Data());
        SCOPED_TRACE("offset " + std::to_string(offset));
        // Only the low bits of 0x55 were written: at offset 3 that leaves 0x55 & 7 = 5.
        EXPECT_EQ(read.ReadBits(offset), 0x55u & ((1u << offset) - 1u));
        EXPECT_TRUE(read.ReadBoolean());
        EXPECT_FALSE(read.ReadBoolean());
        EXPECT_EQ(read.ReadByte(), 0xFF);
        // The peek must see the same value as the read that follows, at unaligned offsets too.
        EXPECT_EQ(read.PeekUInt16(), 0xBEEF);
        EXPECT_EQ(read.ReadUInt16(), 0xBEEF);
        EXPECT_EQ(read.ReadInt16(), -32768);
        EXPECT_EQ(read.ReadUInt32(), 0xFFFFFFFFu);
        EXPECT_EQ(read.ReadInt32(), std::numeric_limits<std::int32_t>::min());
        EXPECT_EQ(read.ReadUInt64(), 0x0123456789ABCDEFull);
        EXPECT_EQ(read.ReadInt64(), -1);
        // Compared as bits because -0.0f == 0.0f would hide a lost sign. The next line does the
        // same because a NaN never equals itself.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.ReadFloat()), std::bit_cast<std::uint32_t>(negativeZero));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.ReadFloat()), 0x7FC00123u);
        EXPECT_EQ(read.ReadFloat(), std::numeric_limits<float>::infinity());
        EXPECT_EQ(read.ReadDouble(), denormal);
        EXPECT_EQ(read.ReadString(), utf8);
        EXPECT_EQ(read.ReadString(), long128);
        EXPECT_EQ(read.ReadString(), "");
        EXPECT_EQ(read.ReadBytes(raw.size()), raw);
        EXPECT_EQ(read.ReadVariableUInt32(), 300u);
        EXPECT_EQ(read.ReadBits(17), 0x1FFFFu);
        // Ending on the written length proves that each read used exactly as many bits as its
        // write.
        EXPECT_EQ(read.Position(), buffer.LengthBits());
        // Only the zero padding of the last byte is left.
        EXPECT_LT(read.RemainingBits(), 8u);
    }
}

// The stream as its layout reads, one bit at a time, to hold the buffer's word-wise writes
// and reads to the same bytes.
struct BitByBit {
    Bytes bytes;
    std::size_t bits = 0;
    void Put(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i, ++bits) {
            // A new byte starts only when a bit is about to go into it, so a width of zero adds
            // nothing and the unused bits of the last byte stay zero.
            if (bits % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1u) bytes.back() |= static_cast<std::uint8_t>(1u << (bits % 8));
        }
    }
};

TEST(NetBufferTest, FieldsOfEveryWidthAtEveryOffsetMatchTheBitByBitLayout) {
    // A fixed seed makes each run produce the same fields, so a failure can be repeated. It must
    // not be zero, since these shifts and xors would then yield only zeros.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    NetBuffer buffer;
    BitByBit model;
    std::vector<std::pair<std::uint64_t, int>> fields;
    Bytes raw;
    for (int i = 0; i < 3000; ++i) {
        if (i % 10 == 9) { // now and then a run of raw bytes, at whatever offset the stream is
            // The length runs from 0 to 39, so empty runs are covered as well.
            raw.assign(next() % 40, 0);
            for (std::uint8_t& b : raw) b = static_cast<std::uint8_t>(next());
            buffer.WriteBytes(raw);
            for (std::uint8_t b : raw) {
                model.Put(b, 8);
                // Each byte is recorded as an 8-bit field, so the read-back loop needs only
                // ReadBits, and WriteBytes has to match eight-bit writes at any offset.
                fields.emplace_back(b, 8);
            }
            continue;
        }
        const int width = static_cast<int>(next() % 65); // 0..64, so every offset meets every width
        const std::uint64_t value = next();
        // Width 64 is handled apart because shifting a 64-bit value by 64 is undefined. A width of
        // 0 gives an empty mask and keeps nothing.
        const std::uint64_t kept = width == 64 ? value : value & ((std::uint64_t{1} << width) - 1);
        buffer.WriteBits(value, width); // bits above the width are not written
        model.Put(kept, width);
        fields.emplace_back(kept, width);
    }
    // The length comes first, as equal bytes could still hide a wrong bit count in the last one.
    ASSERT_EQ(buffer.LengthBits(), model.bits);
    ASSERT_EQ(BytesOf(buffer), model.bytes);
    NetBuffer reader(BytesOf(buffer));
    for (const auto& [value, width] : fields) ASSERT_EQ(reader.ReadBits(width), value) << "width " << width;
}

TEST(NetBufferTest, CopiedBytesMakeAnIdenticalMessage) {
    NetOutgoingMessage first;
    first.Write(std::uint16_t{108});
    first.Write(true);
    first.Write("{\"r\":1}");
    NetOutgoingMessage again;
    // Data() hands over whole bytes, so the copy is 88 bits long where the first message has 81.
    // That is why only the bytes are compared.
    again.WriteBytes(first.Data());
    EXPECT_EQ(BytesOf(again), BytesOf(first));
}

// --- malformed input --------------------------------------------------------------------

TEST(NetBufferTest, EveryReaderRejectsATruncatedBufferAndKeepsItsPosition) {
    using Reader = std::function<void(NetBuffer&)>;
    // Each of these needs more than the eleven bits that will be left; the closest is the 12-bit
    // read. ReadByte is not listed because eight bits would still fit.
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"UInt16", [](NetBuffer& b) { b.ReadUInt16(); }},
        {"Int16", [](NetBuffer& b) { b.ReadInt16(); }},
        {"UInt32", [](NetBuffer& b) { b.ReadUInt32(); }},
        {"Int32", [](NetBuffer& b) { b.ReadInt32(); }},
        {"UInt64", [](NetBuffer& b) { b.ReadUInt64(); }},
        {"Int64", [](NetBuffer& b) { b.ReadInt64(); }},
        {"Float", [](NetBuffer& b) { b.ReadFloat(); }},
        {"Double", [](NetBuffer& b) { b.ReadDouble(); }},
        {"Bytes", [](NetBuffer& b) { b.ReadBytes(2); }},
        {"Bits", [](NetBuffer& b) { b.ReadBits(12); }},
        {"PeekUInt16", [](const NetBuffer& b) { b.PeekUInt16(); }},
        {"PeekUInt32", [](const NetBuffer& b) { b.PeekUInt32(); }},
        {"String with a count past the end", [](NetBuffer& b) { b.ReadString(); }},
        {"Varint that does not end", [](NetBuffer& b) { b.ReadVariableUInt32(); }},
    };
    for (const auto& [name, read] : readers) {
        // Two bytes, read from bit 5: eleven bits are left, all ones.
        NetBuffer buffer(Bytes{0xFF, 0xFF});
        buffer.ReadBits(5);
        EXPECT_THROW(read(buffer), NetReadError) << name;
        // For the string and the varint this takes a step back: their first byte, 0xFF, can be
        // read and says that more follows, but only three bits remain. The position must return to
        // 5, not stay at 13.
        EXPECT_EQ(buffer.Position(), 5u) << name;
        // The eleven bits must still be readable after the failure. They also empty the buffer, so
        // the two checks below fail for lack of even one bit.
        EXPECT_EQ(buffer.ReadBits(11), 0x7FFu) << name;
        EXPECT_THROW(buffer.ReadBoolean(), NetReadError) << name;
        EXPECT_THROW(buffer.PeekByte(), NetReadError) << name;
    }
}

TEST(NetBufferTest, StringCountsAreCheckedAgainstWhatIsLeft) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
    };
    // A count may use five bytes, and the fifth may hold only four bits: 0x0F completes the
    // largest 32-bit value, while 0x1F would set bit 32. The six-byte count is rejected for its
    // length alone, although its value is 0.
    const std::vector<Case> cases = {
        {"count equal to the bytes left", {0x02, 'a', 'b'}, true},
        {"count one more than the bytes left", {0x03, 'a', 'b'}, false},
        {"largest 32-bit count", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a', 'b', 'c'}, false},
        {"count overflowing 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 'a'}, false},
        {"six-byte count", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 'a'}, false},
        {"count cut short", {0x80}, false},
        {"nothing at all", {}, false},
    };
    for (const Case& c : cases) {
        NetBuffer buffer(c.bytes);
        if (c.valid) {
            EXPECT_EQ(buffer.ReadString(), "ab") << c.name;
        } else {
            EXPECT_THROW(buffer.ReadString(), NetReadError) << c.name;
            // Even where the count itself was read without trouble, as with 0x03, the position
            // goes back to before the count.
            EXPECT_EQ(buffer.Position(), 0u) << c.name;
        }
    }
}

TEST(NetBufferTest, PeekLeavesThePositionAndSetPositionIsBounded) {
    NetBuffer buffer(Bytes{0x65, 0x00, 0x01});
    EXPECT_EQ(buffer.PeekUInt16(), 101);
    EXPECT_EQ(buffer.PeekByte(), 0x65);
    EXPECT_EQ(buffer.Position(), 0u);
    EXPECT_EQ(buffer.ReadUInt16(), 101);
    // The two bytes of the integer are consumed, so this sees the lowest bit of 0x01.
    EXPECT_TRUE(buffer.PeekBoolean());
    // Position 24 is the end of the three bytes and is allowed, with nothing left to read. One bit
    // further is refused.
    buffer.SetPosition(24);
    EXPECT_EQ(buffer.RemainingBits(), 0u);
    EXPECT_THROW(buffer.SetPosition(25), NetReadError);
}

} // namespace
