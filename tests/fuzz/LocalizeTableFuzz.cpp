// The localisation table as the game loads it: the grid of cells, then the rows by key. A
// repeated key is the one error it may raise; everything else reads into a grid of the promised
// shape, and every row's texts are the cells of its line.
#include "tests/fuzz/FuzzSupport.h"

#include "game/frame/CSVReader.h"
#include "game/frame/LocalizeTable.h"

#include <algorithm>
#include <stdexcept>

using namespace DevAroridi;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const CsvGrid grid = CSVReader::SplitCsvGrid(text);

    // One row per line plus an absent one, one column more than the widest line.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Check(!grid.empty());
    for (const auto& column : grid) Check(column.size() == lines + 1);
    for (const auto& cell : grid.back()) Check(!cell);
    for (const auto& column : grid) Check(!column.back());
    for (const auto& column : grid)
        for (const auto& cell : column) Check(!cell || cell->find('\n') == std::string::npos);

    LocalizeTable::Rows rows;
    try {
        rows = LocalizeTable::Read(text);
    } catch (const std::runtime_error&) {
        return 0; // a repeated key
    }
    for (const auto& [key, texts] : rows) {
        Check(!key.empty());
        Check(texts.size() == grid.size() - 1);
    }
    return 0;
}
