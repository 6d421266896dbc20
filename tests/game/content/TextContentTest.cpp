/*
 * Checks the records that ContentTest reads through Configs(): achievements, decal groups, the
 * server address and the name lists. Code refers to achievements and decal groups by number, so
 * their index must equal their position. The last test ties the records to the localisation table:
 * ReadLocalisation turns the CSV into a map from key to texts, the keys of all checked records are
 * looked up in it, and ParseIndex turns the cells of by-index keys into positions in the string
 * array.
 */
#include "tests/game/content/ContentFixture.h"

#include "game/data/AchievementType.h"
#include "game/frame/CSVReader.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace DevAroridi;

namespace {

constexpr size_t kLanguages = 3; // Simplified Chinese, English, Traditional Chinese

// The localisation table: key -> its texts in the three languages ("" where a row is short).
std::map<std::string, std::vector<std::string>> ReadLocalisation(const std::string& csv) {
    // The grid is stored by column first, so a cell is grid[column][row], and grid[0] is the
    // column of keys.
    const CsvGrid grid = CSVReader::SplitCsvGrid(csv);
    std::map<std::string, std::vector<std::string>> table;
    // Without a first column there is no grid[0] to read below. The caller asserts that the result
    // isn't empty.
    if (grid.empty()) return table;
    // Starts at 1 because row 0 is the header.
    for (size_t row = 1; row < grid[0].size(); ++row) {
        // A cell may be absent or present but empty; a row without a key is left out in both
        // cases.
        if (!grid[0][row] || grid[0][row]->empty()) continue;
        std::vector<std::string> texts;
        // Always adds kLanguages entries, filling absent columns or cells with "", so callers may
        // index the texts by language without a size check.
        for (size_t column = 1; column <= kLanguages; ++column)
            texts.push_back(column < grid.size() ? grid[column][row].value_or("") : "");
        // A repeated key replaces the earlier row here; LocalizeContentTest is where repeats are
        // reported.
        table[*grid[0][row]] = texts;
    }
    return table;
}

// Accepts a text only if it is a whole non-negative number: "12" gives 12, while "", "-1", " 12"
// and a number too large for size_t give nothing.
std::optional<size_t> ParseIndex(const std::string& text) {
    size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars stops quietly at the first character that isn't a digit, so "12a" would pass
    // as 12 without the check on the end.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

TEST_F(ContentTest, NineAchievementsInTypeOrder) {
    const auto& rows = Configs().GetAchievementConfigs();
    // Fatal because the rows are indexed by achievement type further down.
    ASSERT_EQ(rows.size(), 9u);
    std::set<std::string> keys, googleIds, iosIds;
    for (size_t i = 0; i < rows.size(); ++i) {
        const AchievementConfig& a = rows[i];
        SCOPED_TRACE(a.Title);
        EXPECT_EQ(a.Index, static_cast<int32_t>(i)); // the platform's ids map back to this
        EXPECT_EQ(a.Type, static_cast<int32_t>(i));
        // Titles and descriptions go into the same set, so a title may not double as another
        // achievement's description either. The two platforms' ids have separate sets, so one id
        // may appear on both sides.
        EXPECT_TRUE(keys.insert(a.Title).second);
        EXPECT_TRUE(keys.insert(a.Desc).second);
        EXPECT_TRUE(googleIds.insert(a.GoogleID).second);
        EXPECT_TRUE(iosIds.insert(a.IosID).second);
        EXPECT_FALSE(a.GoogleID.empty());
        EXPECT_FALSE(a.IosID.empty());
        EXPECT_GT(a.Number, 0);
        EXPECT_GT(a.RewardCoin, 0);
    }
    // Thresholds the rules can meet: drifts are reported from 50 m, speeds from 300 km/h.
    EXPECT_GT(rows[static_cast<size_t>(AchievementType::Drift)].Number, 50);
    // Using the type as a position is right only because the loop above compared each row's Type
    // with its place.
    EXPECT_GE(rows[static_cast<size_t>(AchievementType::Speed)].Number, 300);
    EXPECT_EQ(rows[static_cast<size_t>(AchievementType::RankingTop10)].Number, 10);
    EXPECT_EQ(rows[static_cast<size_t>(AchievementType::FirstWin)].Number, 1);
    // The level asked for may not go past the number of ghost level-up rewards: with 30 rewards a
    // Number of 30 passes and 31 fails.
    EXPECT_LE(rows[static_cast<size_t>(AchievementType::CarLevel)].Number,
              static_cast<int32_t>(Configs().GetAllGhostLevelUpRewards().size()));
    // Same idea with the highest power and handling level as the limit, so the goal stays within
    // reach.
    EXPECT_LE(rows[static_cast<size_t>(AchievementType::UpgradeCar)].Number,
              Configs().GetCarPowerAndHandleConfig().MaxPowerAndHandleLevel);
}

TEST_F(ContentTest, DecalGroupsAreNumberedByPosition) {
    const auto& groups = Configs().GetDecalGroups();
    ASSERT_FALSE(groups.empty());
    // Both sets live outside the loop, so a decal may appear only once over all groups, not just
    // once within its own.
    std::set<std::string> names, decals;
    for (size_t i = 0; i < groups.size(); ++i) {
        const DecalGroup& g = groups[i];
        SCOPED_TRACE(g.GroupName);
        EXPECT_EQ(g.GroupIndex, i); // the unlock request and the reward name a group by this
        EXPECT_TRUE(names.insert(g.GroupName).second);
        EXPECT_FALSE(g.DecalList.empty());
        for (const std::string& decal : g.DecalList) EXPECT_TRUE(decals.insert(decal).second) << decal;
        EXPECT_GT(g.GroupAspect, 0);
    }
}

// The address is the loopback one, so a client using this record connects to its own machine.
TEST_F(ContentTest, GameServerIsTheBundledOne) {
    const GameServerConfig& server = Configs().GetGameServerConfig();
    EXPECT_EQ(server.ServerDomainName, "127.0.0.1");
    EXPECT_EQ(server.ServerPort, 5055);
}

TEST_F(ContentTest, NameListsHoldUniqueNonEmptyEntries) {
    for (const auto* list : {&Configs().GetStringArray(), &Configs().GetAllTitles(), &Configs().GetNameList()}) {
        // Made anew for each list: an entry must be unique within its list but may appear in
        // another.
        std::set<std::string> seen;
        for (const std::string& entry : *list) {
            EXPECT_FALSE(entry.empty());
            EXPECT_TRUE(seen.insert(entry).second) << entry;
        }
    }
}

// Every key the records name is in the localisation table, and the keys translated by index
// give, in every language, a string-array entry with the placeholders its caller fills.
TEST_F(ContentTest, RecordKeysAndStringArrayIndicesAreLocalised) {
    const auto table = ReadLocalisation(Configs().loadFile("Configs/Localize"));
    ASSERT_FALSE(table.empty());
    // Repeats are harmless here, as each key is only looked up; records may share one.
    std::vector<std::string> keys;
    for (const CarItem& item : Configs().GetCarListConfig()) keys.push_back(item.carName);
    for (const LevelData& level : Configs().GetStandardLevelConfigs()) keys.push_back(level.LevelName);
    for (const AchievementConfig& a : Configs().GetAchievementConfigs()) {
        keys.push_back(a.Title);
        keys.push_back(a.Desc);
    }
    for (const DecalGroup& g : Configs().GetDecalGroups()) keys.push_back(g.GroupName);
    for (const std::string& title : Configs().GetAllTitles()) keys.push_back(title);
    for (const std::string& key : keys) {
        // Checked before the at() below, which would throw on a missing key and hide which one it
        // was.
        ASSERT_TRUE(table.count(key)) << key << " is missing from Configs/Localize";
        // A short row was filled up with "" by ReadLocalisation, so it fails here just like an
        // empty cell.
        for (const std::string& text : table.at(key)) EXPECT_FALSE(text.empty()) << key;
    }

    // key -> the highest placeholder its caller fills ({0} link and {1} fans or store link).
    const std::map<std::string, int> byIndex = {{"noVideo", -1},  {"defeatWin", 1},  {"defeatLose", 0},
                                                {"defendWin", 0}, {"defendLose", 1}, {"inviteStringIndex", 1}};
    const auto& strings = Configs().GetStringArray();
    for (const auto& [key, lastPlaceholder] : byIndex) {
        ASSERT_TRUE(table.count(key)) << key << " is missing from Configs/Localize";
        const auto& texts = table.at(key);
        for (size_t language = 0; language < kLanguages; ++language) {
            SCOPED_TRACE(key + " in language " + std::to_string(language));
            // Each language has its own cell and so its own index into the one shared string
            // array.
            const std::optional<size_t> index = ParseIndex(texts[language]);
            ASSERT_TRUE(index.has_value()) << texts[language];
            // Fatal, because the index is used on the array in the next line.
            ASSERT_LT(*index, strings.size());
            const std::string& text = strings[*index];
            // With -1 the loop doesn't run at all, so no placeholder is required.
            for (int p = 0; p <= lastPlaceholder; ++p)
                EXPECT_NE(text.find("{" + std::to_string(p) + "}"), std::string::npos) << text;
            // Looks for the number just after the last one filled. For 1 the text must have {0}
            // and {1} but not {2}; for -1 it must not have {0}.
            EXPECT_EQ(text.find("{" + std::to_string(lastPlaceholder + 1) + "}"), std::string::npos) << text;
        }
    }
}
