#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DevAroridi {

// A CSV table as columns of cells: grid[column][row]. A cell that no line reached is absent.
using CsvGrid = std::vector<std::vector<std::optional<std::string>>>;

// The reader of the localisation table.
class CSVReader {
public:
    // Splits the text at every line feed (a carriage return stays in its line) and each line
    // into fields. The grid has one column more than the widest line and one row more than
    // there are lines, so its last column and last row are always absent. Inside each field
    // every doubled double quote reads as one.
    static CsvGrid SplitCsvGrid(std::string_view csvText);

    // The fields of one line, in order. A field is one of
    //   - empty: nothing before a comma, carriage return or line feed;
    //   - quoted: the text between double quotes (commas and line breaks allowed, a quote
    //     inside written twice and still doubled here);
    //   - a run of characters other than comma, carriage return and line feed.
    // The comma after a field belongs to it, so a trailing comma adds no field, while a
    // line ending in a carriage return ends with one empty field.
    static std::vector<std::string> SplitCsvLine(std::string_view line);
};

} // namespace DevAroridi
