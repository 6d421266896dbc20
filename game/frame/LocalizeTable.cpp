#include "game/frame/LocalizeTable.h"

#include "game/frame/CSVReader.h"

#include <stdexcept>

namespace DevAroridi {

LocalizeTable::Rows LocalizeTable::Read(std::string_view csvText) {
    const CsvGrid grid = CSVReader::SplitCsvGrid(csvText);
    Rows rows;
    const size_t count = grid.empty() ? 0 : grid[0].size();
    for (size_t r = 1; r < count; ++r) {
        const std::optional<std::string>& key = grid[0][r];
        // Empty lines give no key; in a file with CRLF line ends they give an empty one.
        if (!key || key->empty()) continue;
        std::vector<std::optional<std::string>> texts;
        texts.reserve(grid.size() - 1);
        for (size_t x = 1; x < grid.size(); ++x) texts.push_back(grid[x][r]);
        if (!rows.emplace(*key, std::move(texts)).second)
            throw std::runtime_error("Localisation table Configs/Localize repeats the key \"" + *key + "\"");
    }
    return rows;
}

} // namespace DevAroridi
