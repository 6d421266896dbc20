/*
 * Scans the format once and copies it, swapping numbered placeholders for their arguments.
 * Inserted text is not scanned again, so an argument containing {0} stays literal.
 */
#include "game/frame/StringFormat.h"

namespace DevAroridi {

std::string FormatPlaceholders(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            size_t close = format.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = format.substr(i + 1, close - i - 1);
                // At most three digits, so stoul cannot overflow: {12} is tried as index 12, while
                // {1234} stays as written.
                bool numeric = digits.find_first_not_of("0123456789") == std::string_view::npos && digits.size() < 4;
                if (numeric) {
                    size_t n = std::stoul(std::string(digits));
                    if (n < args.size()) {
                        out += args[n];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace DevAroridi
