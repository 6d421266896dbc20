/*
 * Exercises a process-wide settings store through its static calls, mostly by setting values,
 * closing the store and opening the same file again, so that what is read back has to come from
 * disk. The fixture gives a test its own temporary folder and closes the store before deleting it,
 * since the store's state outlives a test object. Damaged files, which are moved aside at the
 * first write, and places that cannot be written are covered too, with log captures showing what
 * the store reports.
 */
#include "engine/settings/StoredSettings.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::StoredSettings;

namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened also gives an
// empty string, so this alone does not tell a missing file from an empty one.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The temporary stream is flushed and closed at the end of the
// statement, so a following Open sees the bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Each test gets its own empty folder and a closed store.
class StoredSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's in place, so it needs a mutable buffer,
        // and the string holds the real folder path afterwards.
        std::string pattern = (fs::path(testing::TempDir()) / "stored-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        file_ = folder_ / "settings.json";
    }
    void TearDown() override {
        StoredSettings::Close();
        fs::remove_all(folder_);
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Matches by prefix because the rest of the name is the store's choice. Folders match as well
    // as files, and the order is unspecified, so callers either expect a single entry or sort what
    // they read.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with("settings.json.corrupt-")) files.push_back(entry.path());
        }
        return files;
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(StoredSettingsTest, ValuesSurviveARestart) {
    // Picked for what a decimal text form loses easily: 0.1f has no exact binary value, -0.0f has
    // a sign that == ignores, denorm_min is the smallest positive float, and JSON has no number
    // for infinity.
    const float floats[] = {0.1f,
                            -0.0f,
                            7.038531e-26f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    const std::string strings[] = {"", "zh", "\xe4\xb8\xad\xe6\x96\x87", "quote \" backslash \\ newline \n tab \t",
                                   std::string(10000, 'k')};
    StoredSettings::Open(file_);
    StoredSettings::SetInt("min", std::numeric_limits<int>::min());
    StoredSettings::SetInt("max", std::numeric_limits<int>::max());
    for (std::size_t i = 0; i < std::size(floats); ++i) StoredSettings::SetFloat("f" + std::to_string(i), floats[i]);
    StoredSettings::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (std::size_t i = 0; i < std::size(strings); ++i) StoredSettings::SetString("s" + std::to_string(i), strings[i]);
    StoredSettings::SetString("\xe8\xaf\xad\xe8\xa8\x80 key with spaces", "v");

    // Close empties the store, as the HasKey check confirms, so the reads below cannot be served
    // from memory.
    StoredSettings::Close();
    EXPECT_FALSE(StoredSettings::HasKey("min"));
    LogCapture log;
    StoredSettings::Open(file_);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    EXPECT_EQ(StoredSettings::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(StoredSettings::GetInt("max"), std::numeric_limits<int>::max());
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        // Comparing bits catches a lost sign on zero, since 0.0f == -0.0f would pass.
        EXPECT_EQ(std::bit_cast<uint32_t>(StoredSettings::GetFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]));
    }
    EXPECT_TRUE(std::isnan(StoredSettings::GetFloat("nan")));
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(StoredSettings::GetString("s" + std::to_string(i)), strings[i]);
    EXPECT_EQ(StoredSettings::GetString("\xe8\xaf\xad\xe8\xa8\x80 key with spaces"), "v");
}

TEST_F(StoredSettingsTest, TheFileIsReadableJson) {
    StoredSettings::Open(file_);
    StoredSettings::SetInt("Coins", 3);
    StoredSettings::SetFloat("Volume", 0.8f);
    StoredSettings::SetString("Language", "zh");
    // Read while the store is still open: a Set has to have reached the disk by the time it
    // returns.
    const std::string text = ReadBytes(file_);
    EXPECT_NE(text.find('\n'), std::string::npos) << "pretty-printed, one line per entry part";
    // Parsing both sides makes spacing irrelevant. The number is expected as 0.8, not as the
    // 0.800000011920929 that 0.8f turns into when widened to double.
    EXPECT_EQ(engine::ParseJson(text), engine::ParseJson(R"({
        "Coins": {"type": "int", "value": 3},
        "Volume": {"type": "float", "value": 0.8},
        "Language": {"type": "string", "value": "zh"}})"));
}

TEST_F(StoredSettingsTest, AKeyReadsOnlyAsTheKindItWasStoredAs) {
    StoredSettings::SetInt("i", 7);
    StoredSettings::SetFloat("f", 2.5f);
    StoredSettings::SetString("s", "12");
    // The fallbacks differ from anything a conversion would give: 7 would read as 7.0f and "12" as
    // 12, yet both must come back as -1.
    EXPECT_EQ(StoredSettings::GetInt("i", -1), 7);
    EXPECT_EQ(StoredSettings::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(StoredSettings::GetString("i", "d"), "d");
    EXPECT_EQ(StoredSettings::GetInt("f", -1), -1);
    EXPECT_EQ(StoredSettings::GetString("f", "d"), "d");
    EXPECT_EQ(StoredSettings::GetInt("s", -1), -1);
    EXPECT_EQ(StoredSettings::GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(StoredSettings::GetInt("missing", 42), 42);
    EXPECT_EQ(StoredSettings::GetFloat("missing"), 0.0f);
    EXPECT_EQ(StoredSettings::GetString("missing"), "");

    // Storing another kind under the same key replaces the value and its kind.
    StoredSettings::SetString("i", "now text");
    EXPECT_EQ(StoredSettings::GetInt("i", -1), -1);
    EXPECT_EQ(StoredSettings::GetString("i"), "now text");
}

TEST_F(StoredSettingsTest, DeletingIsSavedToo) {
    StoredSettings::Open(file_);
    StoredSettings::SetInt("a", 1);
    StoredSettings::SetInt("b", 2);
    StoredSettings::SetString("c", "3");
    StoredSettings::DeleteKey("a");
    StoredSettings::DeleteKey("not there");
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_TRUE(StoredSettings::HasKey("b"));

    StoredSettings::Close();
    StoredSettings::Open(file_);
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_EQ(StoredSettings::GetInt("b"), 2);

    StoredSettings::DeleteAll();
    StoredSettings::Close();
    StoredSettings::Open(file_);
    EXPECT_FALSE(StoredSettings::HasKey("b"));
    EXPECT_FALSE(StoredSettings::HasKey("c"));
}

TEST_F(StoredSettingsTest, WritesLeaveOnlyTheSettingsFile) {
    const fs::path nested = folder_ / "made" / "on demand" / "settings.json";
    StoredSettings::Open(nested);
    // Twenty writes go over three keys, ending with k0 = 18, k1 = 19 and k2 = 17. Anything a
    // rewrite leaves behind would show in the listing.
    for (int i = 0; i < 20; ++i) StoredSettings::SetInt("k" + std::to_string(i % 3), i);
    StoredSettings::DeleteKey("k0");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(nested.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST_F(StoredSettingsTest, UnreadableFilesAreReadAsEmptyAndKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // One bad entry makes the whole file unreadable, as the last case shows with its valid "a".
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits, and 1e39 is above the largest
    // float, about 3.4e38. The garbage gets an explicit length because it starts with a zero byte,
    // where a plain C string would end.
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", R"({"a": {"type": "int", "value": 3)"},
        {"binary garbage", std::string("\x00\xff\xfe\x01PK\x03\x04\x00\x00", 11)},
        {"invalid UTF-8 in a string", "{\"a\": {\"type\": \"string\", \"value\": \"\xff\"}}"},
        {"not an object", R"([{"type": "int", "value": 3}])"},
        {"entry without a type", R"({"a": {"value": 3}})"},
        {"entry that is a bare value", R"({"a": 3})"},
        {"unknown type", R"({"a": {"type": "bool", "value": true}})"},
        {"value of another kind", R"({"a": {"type": "int", "value": "3"}})"},
        {"int out of range", R"({"a": {"type": "int", "value": 4294967296}})"},
        {"float out of range", R"({"a": {"type": "float", "value": 1e39}})"},
        {"one bad entry among good ones", R"({"a": {"type": "int", "value": 1}, "b": {"type": "float"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& old : AsideFiles()) fs::remove(old);
        WriteBytes(file_, c.bytes);

        LogCapture log;
        StoredSettings::Open(file_);
        EXPECT_TRUE(log.Contains(LogLevel::Error, file_.string()));
        EXPECT_FALSE(StoredSettings::HasKey("a"));
        EXPECT_EQ(StoredSettings::GetInt("a", -1), -1);
        EXPECT_EQ(ReadBytes(file_), c.bytes) << "reading alone must not touch the file";

        // Opening and reading left the file in place; the first write moves it aside before the
        // new settings take its name.
        StoredSettings::SetInt("fresh", 1);
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string()));

        StoredSettings::Close();
        LogCapture reopened;
        StoredSettings::Open(file_);
        EXPECT_EQ(reopened.Count(LogLevel::Error), 0);
        EXPECT_EQ(StoredSettings::GetInt("fresh"), 1);
        StoredSettings::Close();
    }
}

TEST_F(StoredSettingsTest, EachUnreadableFileGetsItsOwnAsideName) {
    // The same path goes bad three times in quick succession, and no earlier aside file may be
    // overwritten by a later one.
    for (const char* bytes : {"first {", "second {", "third {"}) {
        WriteBytes(file_, bytes);
        StoredSettings::Open(file_);
        StoredSettings::SetInt("x", 1);
        StoredSettings::Close();
    }
    std::vector<std::string> kept;
    for (const fs::path& file : AsideFiles()) kept.push_back(ReadBytes(file));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first {", "second {", "third {"}));
}

TEST_F(StoredSettingsTest, AFolderInTheFilesPlaceIsMovedAsideToo) {
    // A folder with contents can be neither read as a settings file nor replaced by renaming a
    // file over it, so it has to be moved whole.
    fs::create_directories(file_ / "inner");
    WriteBytes(file_ / "inner" / "note", "kept");
    LogCapture log;
    StoredSettings::Open(file_);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file_.string()));
    StoredSettings::SetInt("x", 1);
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0] / "inner" / "note"), "kept");
    EXPECT_TRUE(fs::is_regular_file(file_));
}

TEST_F(StoredSettingsTest, AnUnwritableFolderIsLoggedAndTheValueKeptInMemory) {
    // A regular file where the folder should be: no folder can be made there, even as root.
    WriteBytes(folder_ / "blocker", "");
    // The path runs through a regular file, so opening finds nothing there and counts as a first
    // start without settings. The error comes with the first write.
    const fs::path file = folder_ / "blocker" / "settings.json";
    LogCapture log;
    StoredSettings::Open(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a missing file is simply empty";

    StoredSettings::SetInt("coins", 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    EXPECT_EQ(StoredSettings::GetInt("coins"), 5);

    // Setting the same value again retries the write rather than assuming it is saved.
    log.Clear();
    StoredSettings::SetInt("coins", 5);
    // Exactly one error shows that one new attempt was made, where a store that skipped unchanged
    // values would log none.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"blocker"});
}

TEST_F(StoredSettingsTest, WithoutAFileTheStoreLivesInMemory) {
    StoredSettings::SetString("k", "v");
    EXPECT_EQ(StoredSettings::GetString("k"), "v");
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(StoredSettingsTest, InvalidUtf8IsRefused) {
    StoredSettings::Open(file_);
    StoredSettings::SetString("good", "yes");
    LogCapture log;
    // 0xff occurs nowhere in valid UTF-8, and 0xc3 starts a two-byte character whose second byte
    // is missing. One spoils a value, the other a key, hence two errors.
    StoredSettings::SetString("bad", "\xff");
    StoredSettings::SetInt("\xc3", 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_FALSE(StoredSettings::HasKey("bad"));
    // A refused entry must not stop later saves, which it could if it stayed in memory and went
    // into the file.
    StoredSettings::SetString("later", "still saved");
    StoredSettings::Close();
    StoredSettings::Open(file_);
    EXPECT_EQ(StoredSettings::GetString("later"), "still saved");
}

} // namespace
