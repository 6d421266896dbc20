/*
 * Checks how one line of CSV text is cut into fields and how a whole text becomes a grid. A table
 * of named lines runs through SplitCsvLine, which leaves doubled quotes as written; the grid tests
 * then feed longer texts to SplitCsvGrid, which halves those quotes and pads the result with an
 * absent column and row. Cells are read as optionals, so an absent cell can be told from an empty
 * one.
 */
#include "game/frame/CSVReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using DevAroridi::CsvGrid;
using DevAroridi::CSVReader;

namespace {

using Fields = std::vector<std::string>;

// The name becomes part of the test's name, so it must be unique in the list and made of letters,
// digits and underscores.
struct LineCase {
    const char* name;
    std::string line;
    Fields fields;
};

class SplitCsvLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SplitCsvLineTest, GivesTheFields) { EXPECT_EQ(CSVReader::SplitCsvLine(GetParam().line), GetParam().fields); }

// A comma at the very end opens no field, but a carriage return there gives an empty one. That is
// why "a," has one field and "a,\r" has two.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCsvLineTest,
    ::testing::Values(LineCase{"Plain", "a,b,c", {"a", "b", "c"}}, LineCase{"EmptyMiddle", "a,,c", {"a", "", "c"}},
                      LineCase{"EmptyFirst", ",a", {"", "a"}}, LineCase{"TwoEmptyFirst", ",,a", {"", "", "a"}},
                      LineCase{"TrailingCommaAddsNothing", "a,", {"a"}},
                      LineCase{"CarriageReturnEndsWithAnEmptyField", "a,b\r", {"a", "b", ""}},
                      LineCase{"CarriageReturnAfterComma", "a,\r", {"a", ""}}, LineCase{"EmptyLine", "", {}},
                      LineCase{"QuotedKeepsCommaAndDoubledQuotes", "\"x,y \"\"q\"\"\",z", {"x,y \"\"q\"\"", "z"}},
                      LineCase{"QuotedKeepsLineBreaks", "\"one\r\ntwo\",b", {"one\r\ntwo", "b"}},
                      LineCase{"QuotedLast", "a,\"b\"", {"a", "b"}},
                      LineCase{"QuotedThenCarriageReturn", "a,\"b,c\"\r", {"a", "b,c", ""}},
                      // Two quotes with nothing between them are no quoted field: they are read as a run.
                      LineCase{"BareDoubleQuote", "\"\",a", {"\"\"", "a"}},
                      LineCase{"QuoteInsideRun", "ab\"c,d", {"ab\"c", "d"}},
                      LineCase{"TextAfterClosingQuoteIsANewField", "\"a\"b,c", {"a", "b", "c"}},
                      // Unterminated: the last doubled quote closes the field with its first half.
                      LineCase{"UnterminatedQuote", "\"ab\"\"cd", {"ab", "\"cd"}},
                      LineCase{"UnterminatedWithoutPair", "\"abc,d", {"\"abc", "d"}},
                      LineCase{"Utf8Text", "key,简体,English,繁體", {"key", "简体", "English", "繁體"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Uses at(), so an index outside the grid throws and fails the test instead of reading past the
// end.
std::optional<std::string> Cell(const CsvGrid& grid, size_t column, size_t row) { return grid.at(column).at(row); }

TEST(SplitCsvGridTest, IsIndexedByColumnThenRowWithAnAbsentLastColumnAndRow) {
    CsvGrid grid = CSVReader::SplitCsvGrid("key,zh,en\nhello,你好,hello\nshort");
    ASSERT_EQ(grid.size(), 4u);    // widest line 3 fields, plus one
    ASSERT_EQ(grid[0].size(), 4u); // 3 lines, plus one
    EXPECT_EQ(Cell(grid, 0, 1), "hello");
    EXPECT_EQ(Cell(grid, 1, 1), "你好");
    EXPECT_EQ(Cell(grid, 2, 1), "hello");
    EXPECT_EQ(Cell(grid, 0, 2), "short");
    EXPECT_EQ(Cell(grid, 1, 2), std::nullopt); // a short row leaves its cells absent
    for (size_t y = 0; y < 4; ++y) EXPECT_EQ(Cell(grid, 3, y), std::nullopt);
    for (size_t x = 0; x < 4; ++x) EXPECT_EQ(Cell(grid, x, 3), std::nullopt);
}

TEST(SplitCsvGridTest, UndoublesQuotesInEveryField) {
    CsvGrid grid = CSVReader::SplitCsvGrid("k,\"say \"\"hi\"\", then go\"\nq,\"\"");
    EXPECT_EQ(Cell(grid, 1, 0), "say \"hi\", then go");
    // The second line's field is a run of two quotes, not an empty quoted field, so halving leaves
    // one quote character.
    EXPECT_EQ(Cell(grid, 1, 1), "\"");
}

TEST(SplitCsvGridTest, CrlfAddsOneEmptyColumnAndLeavesTheOthers) {
    CsvGrid grid = CSVReader::SplitCsvGrid("key,zh,en\r\nyes,是,yes\r\n");
    ASSERT_EQ(grid.size(), 5u); // 3 fields + the empty one before "\r", plus one
    EXPECT_EQ(Cell(grid, 2, 1), "yes");
    EXPECT_EQ(Cell(grid, 3, 1), "");
    // The last line is empty: no key.
    EXPECT_EQ(Cell(grid, 0, 2), std::nullopt);
}

TEST(SplitCsvGridTest, EmptyLinesGiveAbsentKeys) {
    CsvGrid grid = CSVReader::SplitCsvGrid("key,en\n\na,b\n");
    // Three line breaks cut the text into four lines, the last one empty; the absent row makes
    // five.
    ASSERT_EQ(grid[0].size(), 5u);
    // An empty line has no fields at all, so even its first column is absent rather than "".
    EXPECT_EQ(Cell(grid, 0, 1), std::nullopt);
    EXPECT_EQ(Cell(grid, 0, 2), "a");
    EXPECT_EQ(Cell(grid, 0, 3), std::nullopt);
}

TEST(SplitCsvGridTest, EmptyTextIsOneEmptyLine) {
    CsvGrid grid = CSVReader::SplitCsvGrid("");
    // The widest line has 0 fields, plus one; the rows are 1 line, plus one.
    ASSERT_EQ(grid.size(), 1u);
    ASSERT_EQ(grid[0].size(), 2u);
    EXPECT_EQ(Cell(grid, 0, 0), std::nullopt);
}

} // namespace
