#pragma once

namespace DevAroridi {

// The game's languages; the value is the localisation table's column after the key.
// Only the first three have a column: `Count` and `Japanese` are not languages one can pick.
enum class LanguageType : int {
    SimplifiedChinese = 0,
    English = 1,
    TraditionalChinese = 2,
    Count = 3,
    Japanese = 4,
};

} // namespace DevAroridi
