#pragma once
// What the server accepts as account identifiers, car names and decal texts.
#include <cstddef>
#include <string_view>

namespace streetrace::server {

struct TextRules {
    static constexpr std::size_t MaxCarNameLength = 30; // UTF-16 units, as the name dialog counts
    static constexpr std::size_t MaxPlatformUserIdBytes = 128;
    static constexpr std::size_t MaxDecalTextBytes = 100;

    // A guest's identifier: 36 characters, hexadecimal digits in groups 8-4-4-4-12 joined by hyphens.
    static bool IsGuestIdentifier(std::string_view text);
    // A platform's user id: 1 to 128 bytes of UTF-8 without control characters.
    static bool IsPlatformUserId(std::string_view text);
    // A car name: UTF-8 of 1 to 30 UTF-16 units, no control characters, not only white space, and
    // no '<' or '>' (other players' screens show names inside rich text).
    static bool IsValidCarName(std::string_view text);
    // A decal's text: at most 100 bytes of UTF-8 without control characters (may be empty).
    static bool IsValidDecalText(std::string_view text);
};

} // namespace streetrace::server
