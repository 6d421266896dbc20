#include "game/frame/CSVReader.h"

#include <algorithm>

namespace DevAroridi {

namespace {

bool IsFieldEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

struct Span {
    size_t begin;
    size_t end;
};

// The text of the quoted field whose opening quote is at `open`, or nothing when the quotes
// don't make a field (then the characters are read as a plain run). The text is one or more
// pieces, each a character other than a quote or a doubled quote, and a single quote closes
// it. When the line ends before a closing quote, the last doubled quote after the first piece
// closes the field with its first half.
std::optional<Span> QuotedField(std::string_view line, size_t open) {
    size_t p = open + 1;
    bool anyPiece = false;
    size_t lastPair = std::string_view::npos;
    while (p < line.size()) {
        if (line[p] != '"') {
            ++p;
        } else if (p + 1 < line.size() && line[p + 1] == '"') {
            if (anyPiece) lastPair = p;
            p += 2;
        } else {
            break; // a single quote
        }
        anyPiece = true;
    }
    if (p < line.size()) {
        if (!anyPiece) return std::nullopt;
        return Span{open + 1, p};
    }
    if (lastPair == std::string_view::npos) return std::nullopt;
    return Span{open + 1, lastPair};
}

void SkipComma(std::string_view line, size_t& p) {
    if (p < line.size() && line[p] == ',') ++p;
}

std::string UndoubleQuotes(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        out += field[i];
        if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
    }
    return out;
}

} // namespace

std::vector<std::string> CSVReader::SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    size_t p = 0;
    while (p < line.size()) {
        char c = line[p];
        if (IsFieldEnd(c)) {
            // An empty field; it takes its comma with it, and a line break is stepped over.
            fields.emplace_back();
            ++p;
            continue;
        }
        if (c == '"') {
            if (std::optional<Span> quoted = QuotedField(line, p)) {
                fields.emplace_back(line.substr(quoted->begin, quoted->end - quoted->begin));
                p = quoted->end + 1; // past the closing quote
                SkipComma(line, p);
                continue;
            }
        }
        size_t end = p;
        while (end < line.size() && !IsFieldEnd(line[end])) ++end;
        fields.emplace_back(line.substr(p, end - p));
        p = end;
        SkipComma(line, p);
    }
    return fields;
}

CsvGrid CSVReader::SplitCsvGrid(std::string_view csvText) {
    std::vector<std::vector<std::string>> lines;
    size_t start = 0;
    while (true) {
        size_t lf = csvText.find('\n', start);
        std::string_view line =
            csvText.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        lines.push_back(SplitCsvLine(line));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }

    size_t width = 0;
    for (const auto& fields : lines) width = std::max(width, fields.size());

    CsvGrid grid(width + 1, std::vector<std::optional<std::string>>(lines.size() + 1));
    for (size_t y = 0; y < lines.size(); ++y)
        for (size_t x = 0; x < lines[y].size(); ++x) grid[x][y] = UndoubleQuotes(lines[y][x]);
    return grid;
}

} // namespace DevAroridi
