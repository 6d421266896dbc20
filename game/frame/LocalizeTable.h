#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DevAroridi {

// The rows of the localisation table "Configs/Localize" (CSV: a header row, then a key and one
// column per language).
class LocalizeTable {
public:
    // key -> the row's texts, one per column after the key (absent where the row is short).
    using Rows = std::map<std::string, std::vector<std::optional<std::string>>>;

    // Rows without a key (empty lines) are skipped. A repeated key is a content error: a
    // std::runtime_error that names it.
    static Rows Read(std::string_view csvText);
};

} // namespace DevAroridi
