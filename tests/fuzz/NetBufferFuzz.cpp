// Feeds random bytes to every reader of NetBuffer in a random order. It must never crash, read
// out of bounds or leave the read position moved after a failed read; and writing the values it
// read, in the same order, must read back to the same values.
//
// Input: byte 0 gives the length of the read script (0..31 bytes after it); the rest is the
// message. Each script byte picks a reader (low 4 bits) and its argument (high 4 bits).
#include "engine/net/NetBuffer.h"
#include "engine/net/NetPacket.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using engine::NetBuffer;
using engine::NetReadError;

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

enum Kind { Bits, Text, Raw, Varint };

struct Field {
    Kind kind = Bits;
    int width = 0; // bits of a fixed-width field
    std::uint64_t value = 0;
    std::string text;
    std::vector<std::uint8_t> bytes;

    bool operator==(const Field&) const = default;
};

Field Fixed(int width, std::uint64_t value) { return {Bits, width, value, {}, {}}; }

// Peeks of each width must agree with the read that follows.
Field PeekThenRead(NetBuffer& buffer, int which) {
    switch (which % 5) {
    case 0: {
        const bool peeked = buffer.PeekBoolean();
        const bool read = buffer.ReadBoolean();
        Check(peeked == read);
        return Fixed(1, read);
    }
    case 1: {
        const auto peeked = buffer.PeekByte();
        const auto read = buffer.ReadByte();
        Check(peeked == read);
        return Fixed(8, read);
    }
    case 2: {
        const auto peeked = buffer.PeekUInt16();
        const auto read = buffer.ReadUInt16();
        Check(peeked == read);
        return Fixed(16, read);
    }
    case 3: {
        const auto peeked = buffer.PeekUInt32();
        const auto read = buffer.ReadUInt32();
        Check(peeked == read);
        return Fixed(32, read);
    }
    default: {
        const auto peeked = buffer.PeekInt32();
        const auto read = buffer.ReadInt32();
        Check(peeked == read);
        return Fixed(32, static_cast<std::uint32_t>(read));
    }
    }
}

Field Read(NetBuffer& buffer, std::uint8_t op) {
    const int argument = op >> 4;
    switch (op & 0x0F) {
    case 0: return Fixed(1, buffer.ReadBoolean());
    case 1: return Fixed(8, buffer.ReadByte());
    case 2: return Fixed(16, buffer.ReadUInt16());
    case 3: return Fixed(16, static_cast<std::uint16_t>(buffer.ReadInt16()));
    case 4: return Fixed(32, buffer.ReadUInt32());
    case 5: return Fixed(32, static_cast<std::uint32_t>(buffer.ReadInt32()));
    case 6: return Fixed(64, buffer.ReadUInt64());
    case 7: return Fixed(64, static_cast<std::uint64_t>(buffer.ReadInt64()));
    case 8: return Fixed(32, std::bit_cast<std::uint32_t>(buffer.ReadFloat()));
    case 9: return Fixed(64, std::bit_cast<std::uint64_t>(buffer.ReadDouble()));
    case 10: return {Text, 0, 0, buffer.ReadString(), {}};
    case 11: return {Varint, 0, buffer.ReadVariableUInt32(), {}, {}};
    case 12: return Fixed(argument * 4 + 1, buffer.ReadBits(argument * 4 + 1)); // 1..61 bits
    case 13: return {Raw, 0, 0, {}, buffer.ReadBytes(static_cast<std::size_t>(argument) * 3)};
    case 14: return PeekThenRead(buffer, argument);
    default: return Fixed(64, buffer.ReadBits(64));
    }
}

void Write(NetBuffer& buffer, const Field& field) {
    switch (field.kind) {
    case Bits: buffer.WriteBits(field.value, field.width); break;
    case Text: buffer.Write(field.text); break;
    case Raw: buffer.WriteBytes(field.bytes); break;
    case Varint: buffer.WriteVariableUInt32(static_cast<std::uint32_t>(field.value)); break;
    }
}

// The handshake parsers face bytes from anyone who connects.
void ParseControlPackets(std::span<const std::uint8_t> payload) {
    try {
        engine::NetPacket::ReadHello(payload);
    } catch (const NetReadError&) {}
    try {
        engine::NetPacket::ReadAccept(payload);
    } catch (const NetReadError&) {}
    try {
        engine::NetPacket::ReadGoodbye(payload);
    } catch (const NetReadError&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t scriptLength = std::min<std::size_t>(data[0] % 32, size - 1);
    const std::span<const std::uint8_t> script(data + 1, scriptLength);
    const std::span<const std::uint8_t> body(data + 1 + scriptLength, size - 1 - scriptLength);
    ParseControlPackets(body);
    if (script.empty()) {
        return 0;
    }

    NetBuffer buffer(body);
    std::vector<std::uint8_t> ops;
    std::vector<Field> fields;
    int failures = 0;
    // A few failed reads are of interest (a smaller read may still fit after one), not dozens.
    for (std::size_t step = 0; step < 96 && failures < 3; ++step) {
        const std::uint8_t op = script[step % script.size()];
        const std::size_t before = buffer.Position();
        try {
            Field field = Read(buffer, op);
            Check(buffer.Position() > before || (op & 0x0F) == 13);
            ops.push_back(op);
            fields.push_back(std::move(field));
        } catch (const NetReadError&) {
            Check(buffer.Position() == before);
            ++failures;
        }
        Check(buffer.Position() <= buffer.LengthBits());
        Check(buffer.RemainingBits() == buffer.LengthBits() - buffer.Position());
    }

    NetBuffer rewritten;
    for (const Field& field : fields) {
        Write(rewritten, field);
    }
    NetBuffer again(rewritten.Data());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Check(Read(again, ops[i]) == fields[i]);
    }
    return 0;
}
