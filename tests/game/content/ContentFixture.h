#pragma once
#include "game/data/ConfigFileManager.h"

#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <string>

// The game's real resource folder, read through the game's own configuration store.
class ContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources"); }

    void SetUp() override { Configs().Clear(); }
    void TearDown() override { Configs().Clear(); }

    // The store the economy rules read; cleared around every test so each reads the files anew.
    static DevAroridi::ConfigFileManager& Configs() { return DevAroridi::ConfigFileManager::Instance(); }

    // The file's JSON as written, for checks the records cannot make (keys they would ignore).
    static engine::Json RawJson(const std::string& path) { return engine::ParseJson(Configs().loadFile(path)); }
};

// Every key of `raw` must name a field of the record: the reader ignores unknown keys, so a
// misspelt field would silently read as its default. `written` is the record written back.
inline void ExpectOnlyKnownKeys(const engine::Json& raw, const engine::Json& written, const std::string& where) {
    if (raw.is_object() && written.is_object()) {
        for (auto it = raw.begin(); it != raw.end(); ++it) {
            const std::string at = where + "." + it.key();
            if (!written.contains(it.key())) {
                ADD_FAILURE() << at << " is not a field of the record";
                continue;
            }
            ExpectOnlyKnownKeys(it.value(), written[it.key()], at);
        }
    } else if (raw.is_array() && written.is_array() && raw.size() == written.size()) {
        for (std::size_t i = 0; i < raw.size(); ++i)
            ExpectOnlyKnownKeys(raw[i], written[i], where + "[" + std::to_string(i) + "]");
    }
}

// Reads a file as its record and checks that every key it holds is a field of that record.
template <class T>
void ExpectFileFitsRecord(const std::string& path) {
    SCOPED_TRACE(path);
    const engine::Json raw = engine::ParseJson(DevAroridi::ConfigFileManager::Instance().loadFile(path));
    T record{};
    ASSERT_NO_THROW(record = engine::FromJsonTree<T>(raw));
    ExpectOnlyKnownKeys(raw, engine::ToJsonTree(record), path);
}
