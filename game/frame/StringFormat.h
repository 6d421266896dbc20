#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace DevAroridi {

// Fills "{0}", "{1}", ... in a (localised) format with the given texts. A placeholder
// without an argument stays as written, so a bad translation shows rather than crashes.
std::string FormatPlaceholders(std::string_view format, const std::vector<std::string>& args);

template <class... Args>
std::string StringFormat(std::string_view format, const Args&... args) {
    auto text = [](const auto& a) {
        if constexpr (std::is_convertible_v<decltype(a), std::string_view>) return std::string(a);
        else return std::to_string(a);
    };
    return FormatPlaceholders(format, {text(args)...});
}

} // namespace DevAroridi
