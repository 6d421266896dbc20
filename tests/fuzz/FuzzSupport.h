#pragma once
// What the fuzz targets share.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// A property the input broke: stop here, so the fuzzer keeps the input.
inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
