/*
 * Checks the localisation table from two sides. The raw tests read "Configs/Localize" as text and
 * split it line by line, looking at row shape, repeated keys, placeholders and quoting;
 * TableTextProblems does the quoting part and has its own test on small made-up tables. The other
 * tests load the table through the LocalizeManager singleton, switch its language and compare what
 * it returns with the key lists above them. That manager keeps its language between calls, so a
 * lookup is always preceded by Init and the SetLanguage it depends on. The last test walks the
 * resource files and looks up each key their LocalizeText components name.
 */
#include "tests/game/content/ContentFixture.h"

#include "game/frame/CSVReader.h"
#include "game/frame/LocalizeManager.h"

#include "engine/json/Json.h"
#include "engine/resources/TextAsset.h"
#include "engine/settings/StoredSettings.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace DevAroridi;
namespace fs = std::filesystem;

namespace {

// Keys the game's code translates (records name the rest; their keys are checked with the
// records). Formats list the placeholders their callers fill.
const std::vector<std::string> kCodeKeys = {
    // player data, utilities, string-array indices
    "lackCoin", "hourMinuteAgo", "dayHourAgo", "waitTime", "lineType", "noVideo", "defeatWin", "defeatLose",
    "defendWin", "defendLose", "inviteStringIndex",
    // vehicle
    "initCarName", "stock",
    // race
    "go", "arriveFirst", "rivalFinishGame", "timeOver", "noneReverse", "doneDriftMeter", "distanceToTargetMeter",
    "distanceToTargetKM", "brushingPast", "getCoin", "doubleExpNextGame", "victory", "lose", "newRecord", "history",
    // garage
    "power", "powerHP", "frontDrive", "rearDrive", "fourDrive", "wheel", "spoiler", "hood", "chassislamp",
    "unlockAtLevel", "needCarLevel", "someonesGarge", "byParts", "byteWhole",
    // spending confirmation
    "unlock2", "buyFuel", "createCar", "upgrade", "customize", "paint", "sticker",
    // dialogs
    "quitGameTitle", "yes", "no", "rateTitle", "noRate", "rateApp", "later", "carNameCantEmpty",
    // replies and login
    "tuneSuccess", "powerAdd", "handlingAdd", "upgradeFailed", "purchaseFailed", "purchaseSucceeded", "thankForWatch",
    "sthWrong", "refueled", "carAddExp", "canNotServer", "retry",
    // menus
    "gameName", "afterTime", "fuel", "fullFuel", "moreVideo", "coin", "myRankingIs", "connected", "connect",
    "rookieGuide0", "rookieGuide1", "rookieGuide2", "rookieGuide3", "rookieGuide4", "rookieGuide5"};

// Formats: key -> the highest placeholder the caller fills.
const std::map<std::string, int> kFormats = {{"hourMinuteAgo", 1},
                                             {"dayHourAgo", 1},
                                             {"waitTime", 1},
                                             {"lineType", 0},
                                             {"doneDriftMeter", 0},
                                             {"distanceToTargetMeter", 0},
                                             {"distanceToTargetKM", 0},
                                             {"getCoin", 0},
                                             {"history", 0},
                                             {"powerHP", 0},
                                             {"unlockAtLevel", 0},
                                             {"needCarLevel", 0},
                                             {"someonesGarge", 0},
                                             {"powerAdd", 0},
                                             {"carAddExp", 1},
                                             {"afterTime", 0},
                                             {"moreVideo", 0},
                                             {"myRankingIs", 0}};

// Keys whose translation is an index into "Configs/StringArray".
const std::set<std::string> kByIndex = {"noVideo",   "defeatWin",  "defeatLose",
                                        "defendWin", "defendLose", "inviteStringIndex"};

// Gives the distinct numbers written as {n}, so order and repeats in a text don't matter: "{1} of
// {0}, {1}" gives {0, 1}. The search restarts one character after each opening brace, not after
// the closing one, so in "{a{0}" the outer attempt yields "a{0", which is no number, and the next
// attempt still finds 0.
std::set<int> Placeholders(const std::string& text) {
    std::set<int> found;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t close = text.find('}', open);
        // With no closing brace after this opening one, there is none for a later one either, so
        // the scan can end.
        if (close == std::string::npos) break;
        const std::string digits = text.substr(open + 1, close - open - 1);
        // Anything but plain digits between the braces is passed over. The empty check has to
        // stand first: for "{}" the digit search also reports npos, and std::stoi would throw on
        // the empty text.
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
            found.insert(std::stoi(digits));
    }
    return found;
}

// True for an empty text too. In UTF-8 each byte of a character outside ASCII is 0x80 or higher,
// so one such character is enough to give false.
bool IsAscii(const std::string& text) {
    // The bytes are read as unsigned because a plain char may be signed, and then bytes from 0x80
    // up would be negative and fail to match the comparison.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Texts the table's reader would not read as written: it splits rows at every line feed, so a
// quoted text that runs over a line end becomes two broken rows; and it reads "" as a quote mark,
// not as an empty text. One message per fault, naming the row (the header is row 1).
std::vector<std::string> TableTextProblems(const std::string& table) {
    std::vector<std::string> problems;
    std::istringstream lines(table);
    std::string line;
    // Blank lines count as rows too, so the number in a message is the line number in the file.
    for (int row = 1; std::getline(lines, line); ++row) {
        // The state starts afresh on each line, as the reader splits at line feeds first. A text
        // over two lines is therefore reported twice: the first line opens a quote without closing
        // it, and the closing quote on the second line counts as an opening one.
        bool quoted = false;
        std::string field;
        auto endField = [&] {
            // The field is gathered with its quote marks, so a cell written as "" is exactly two
            // characters here, while an empty cell is none and passes.
            if (field == "\"\"")
                problems.push_back("row " + std::to_string(row) + ": \"\" shows as a quote mark; leave the cell empty");
            field.clear();
        };
        for (char c : line) {
            // A doubled quote inside a quoted text flips the state twice and so leaves it as it
            // was; no special case is needed.
            if (c == '"') quoted = !quoted;
            // Only a comma outside quotes ends a cell. One inside quotes goes to the else branch
            // and stays part of the text.
            if (c == ',' && !quoted) endField();
            else field += c;
        }
        // The last cell has no comma after it, so it is ended by hand; without this a "" in the
        // last column would go unreported.
        endField();
        if (quoted) problems.push_back("row " + std::to_string(row) + ": a quoted text runs over the end of the line");
    }
    return problems;
}

class LocalizeContentTest : public ContentTest {
protected:
    // Returns a copy, so the text doesn't depend on how long the asset lives. A missing asset
    // comes back as an empty text, which the first test asserts against.
    static std::string TableText() {
        auto asset = engine::Resources::Load<engine::TextAsset>("Configs/Localize");
        return asset ? std::string(asset->text()) : std::string();
    }
};

TEST_F(LocalizeContentTest, EveryRowHasAUniqueKeyAndAllThreeLanguages) {
    const std::string text = TableText();
    ASSERT_FALSE(text.empty()) << "Configs/Localize is missing";
    // std::getline removes the line feed alone, so a carriage return would stay at the end of the
    // line and reach the last cell.
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line ends are line feeds only";

    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    // Fixes the column order that the rest of the test relies on when it takes fields[1] as
    // Simplified Chinese, fields[2] as English and fields[3] as Traditional Chinese.
    EXPECT_EQ(CSVReader::SplitCsvLine(line),
              (std::vector<std::string>{"key", "SimplifiedChinese", "English", "TraditionalChinese"}));
    std::set<std::string> keys;
    int row = 1;
    while (std::getline(lines, line)) {
        // Counted before blank lines are skipped, so the row in the trace matches the file and the
        // numbering of TableTextProblems.
        ++row;
        if (line.empty()) continue;
        const std::vector<std::string> fields = CSVReader::SplitCsvLine(line);
        SCOPED_TRACE("row " + std::to_string(row) + ": " + line);
        // Must be fatal, since fields[0] to fields[3] are indexed below. The first row with
        // another number of cells ends the test.
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_TRUE(keys.insert(fields[0]).second) << "repeated key " << fields[0];
        for (const std::string& f : fields) EXPECT_FALSE(f.empty());
        // The English column is plain text; the Chinese ones are Chinese unless they are
        // numbers (string-array indices) or names kept in Latin letters.
        EXPECT_TRUE(IsAscii(fields[2])) << fields[2];
        // Every language fills the same placeholders.
        EXPECT_EQ(Placeholders(fields[1]), Placeholders(fields[2]));
        // English serves as the reference for both comparisons, so two equal results mean that the
        // three languages agree.
        EXPECT_EQ(Placeholders(fields[3]), Placeholders(fields[2]));
    }
    // The table also holds the keys that the records name, so it must have more distinct keys than
    // the code list alone; a table cut down to the code's keys fails.
    EXPECT_GT(keys.size(), kCodeKeys.size());
}

TEST_F(LocalizeContentTest, NoTextIsOneTheReaderWouldMisread) {
    // Failures are added without stopping, so one run lists every problem row.
    for (const std::string& problem : TableTextProblems(TableText())) ADD_FAILURE() << "Configs/Localize " << problem;
}

// Tests the checker itself on tables in memory, without the fixture or the real resources, so a
// mistake in TableTextProblems can't hide behind a table that happens to have no faults.
TEST(LocalizeTableCheck, NamesTheRowOfAMultiLineTextOrAnEmptyQuote) {
    struct Case {
        const char* name;
        const char* table;
        std::vector<std::string> problems;
    };
    // The plain case has six quote marks in one cell: one opens, two pairs cancel out or close,
    // and the count ends even, so nothing is reported although the cell holds a comma. In the
    // two-line case rows 3 and 4 have one quote mark each, so both end inside a quote. The last
    // case exercises the cell that is ended after the loop.
    const std::vector<Case> cases = {
        {"plain", "key,a,b,c\nok,1,\"x, \"\"y\"\"\",3\n", {}},
        {"over two lines",
         "key,a,b,c\nok,1,2,3\nbad,\"one\ntwo\",x,y\n",
         {"row 3: a quoted text runs over the end of the line", "row 4: a quoted text runs over the end of the line"}},
        {"empty quote", "key,a,b,c\nbad,\"\",b,c\n", {"row 2: \"\" shows as a quote mark; leave the cell empty"}},
        {"empty quote last", "key,a,b,c\nbad,a,b,\"\"\n", {"row 2: \"\" shows as a quote mark; leave the cell empty"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TableTextProblems(c.table), c.problems) << c.name;
}

TEST_F(LocalizeContentTest, EveryKeyTheCodeTranslatesIsThereInEveryLanguage) {
    // Deleted here and again at the end, so the test neither starts from a value stored under this
    // key nor leaves one behind.
    engine::StoredSettings::DeleteKey(LocalizeManager::SavePreKey);
    LocalizeManager& localize = LocalizeManager::Instance();
    localize.Init(); // the real table, through the game's own loader
    for (LanguageType language :
         {LanguageType::SimplifiedChinese, LanguageType::English, LanguageType::TraditionalChinese}) {
        localize.SetLanguage(language);
        for (const std::string& key : kCodeKeys) {
            SCOPED_TRACE(key + " in language " + std::to_string(static_cast<int>(language)));
            std::string text;
            // The assignment happens inside the macro so that the text can be used afterwards. A
            // throw ends the test at the first failing key, which the trace names along with the
            // language.
            ASSERT_NO_THROW(text = localize.Translate(key, false));
            EXPECT_FALSE(text.empty());
            // The emptiness check above still applies to these keys; only the placeholder
            // comparison is left out.
            if (kByIndex.count(key)) continue; // a number, not text to format
            auto format = kFormats.find(key);
            std::set<int> expected;
            // Turns the highest placeholder into the full set: 1 becomes {0, 1} and 0 becomes {0}.
            // A key without an entry keeps the empty set, so its text must hold no placeholder.
            // The sets must be equal, so a missing number fails as much as an extra one.
            if (format != kFormats.end())
                for (int p = 0; p <= format->second; ++p) expected.insert(p);
            EXPECT_EQ(Placeholders(text), expected) << text;
        }
        EXPECT_FALSE(localize.TranslateByIndex("noVideo").empty());
    }
    engine::StoredSettings::DeleteKey(LocalizeManager::SavePreKey);
}

// The English entry must be ASCII and the two Chinese ones must not be, which catches an index
// that leads to another language's entry. The two Chinese texts must also differ, which catches
// both columns holding the same index.
TEST_F(LocalizeContentTest, StringArrayIndicesPointAtTheirLanguage) {
    LocalizeManager& localize = LocalizeManager::Instance();
    localize.Init();
    for (const std::string& key : kByIndex) {
        localize.SetLanguage(LanguageType::English);
        EXPECT_TRUE(IsAscii(localize.TranslateByIndex(key))) << key;
        localize.SetLanguage(LanguageType::SimplifiedChinese);
        // Stored as its own string before the language changes, because the comparison below needs
        // both texts at once.
        const std::string simplified = localize.TranslateByIndex(key);
        localize.SetLanguage(LanguageType::TraditionalChinese);
        const std::string traditional = localize.TranslateByIndex(key);
        EXPECT_FALSE(IsAscii(simplified)) << key;
        EXPECT_FALSE(IsAscii(traditional)) << key;
        EXPECT_NE(simplified, traditional) << key;
    }
    engine::StoredSettings::DeleteKey(LocalizeManager::SavePreKey);
}

// Collects the Key of every LocalizeText component in an object tree file (templates, scenes,
// UI templates).
void CollectLocalizeTextKeys(const engine::Json& node, const std::string& file,
                             std::vector<std::pair<std::string, std::string>>& out) {
    // An object may be a component and may also contain more nodes, so its values are searched
    // whether or not it matched. Values that are neither objects nor arrays end the recursion.
    if (node.is_object()) {
        auto type = node.find("type");
        // Compares the end of the name, so a type written with a namespace in front is found as
        // well.
        if (type != node.end() && type->is_string() && type->get<std::string>().ends_with("LocalizeText")) {
            auto fields = node.find("fields");
            std::string key;
            if (fields != node.end() && fields->is_object() && fields->contains("Key") && (*fields)["Key"].is_string())
                key = (*fields)["Key"].get<std::string>();
            // Recorded even when the Key field is missing or is not a string. The key is then
            // empty, and the caller looks it up like the others instead of passing over the
            // component.
            out.emplace_back(file, key);
        }
        for (auto it = node.begin(); it != node.end(); ++it) CollectLocalizeTextKeys(it.value(), file, out);
    } else if (node.is_array()) {
        for (const auto& child : node) CollectLocalizeTextKeys(child, file, out);
    }
}

TEST_F(LocalizeContentTest, EveryLocalizeTextInTheResourcesNamesAKeyOfTheTable) {
    LocalizeManager& localize = LocalizeManager::Instance();
    localize.Init();
    std::vector<std::pair<std::string, std::string>> uses;
    const fs::path root = STREETRACE_SOURCE_DIR "/resources";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // A plain text search first spares the parsing of files that don't mention the component.
        if (text.str().find("LocalizeText") == std::string::npos) continue;
        // The path relative to the resources folder travels with each key, so a failure names the
        // file to open.
        CollectLocalizeTextKeys(engine::ParseJson(text.str()), fs::relative(entry.path(), root).string(), uses);
    }
    // Looks in the manager's loaded map directly, so the result doesn't depend on the current
    // language.
    for (const auto& [file, key] : uses) EXPECT_TRUE(localize.languageMaps.count(key)) << file << ": \"" << key << "\"";
}

} // namespace
