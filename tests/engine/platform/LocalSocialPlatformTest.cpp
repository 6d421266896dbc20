/*
 * Checks the social platform that keeps its data in a local file: sign-in with the stored player
 * name, best scores, achievement progress, and recovery from a file it cannot parse. Whether data
 * lasts is tested by building another platform on the same path and signing in again. The
 * callbacks write to locals captured by reference, and the results are read right after each call,
 * so the tests rely on callbacks running before the call returns.
 */
#include "engine/platform/LocalSocialPlatform.h"

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using engine::LocalSocialPlatform;
using engine::PlatformAchievement;
using engine::StoredSettings;

// A fresh folder for the stand-in's file, and the player's name as the stored setting.
class LocalSocialPlatformTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's with the name it chose, so the string must be writable
        // and end in them, and folder_ can be set only afterwards.
        std::string pattern = (fs::path(testing::TempDir()) / "local-social-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        file_ = folder_ / LocalSocialPlatform::DefaultFileName;
        StoredSettings::Close();
    }
    void TearDown() override {
        StoredSettings::Close();
        fs::remove_all(folder_);
    }

    // A callback that is never run leaves result false, so it reads as a failed sign-in.
    static bool SignIn(LocalSocialPlatform& platform) {
        bool result = false;
        platform.Authenticate([&](bool ok) { result = ok; });
        return result;
    }
    static std::vector<PlatformAchievement> Achievements(LocalSocialPlatform& platform) {
        std::vector<PlatformAchievement> got;
        platform.LoadAchievements([&](const std::vector<PlatformAchievement>* list) {
            // ASSERT returns from the lambda only. On a null list the failure is recorded and the
            // helper goes on to return an empty vector.
            ASSERT_NE(list, nullptr);
            got = *list;
        });
        return got;
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(LocalSocialPlatformTest, WithoutAPlayerNameTheServiceIsMissingAndSignInFails) {
    LocalSocialPlatform platform(file_);
    EXPECT_FALSE(platform.IsServicesAvailable());
    EXPECT_FALSE(SignIn(platform));
    EXPECT_FALSE(platform.IsAuthenticated());
    EXPECT_EQ(platform.UserId(), "");
    // Starts as true, so a callback that never runs fails the check just as a wrong answer does.
    bool reported = true;
    platform.ReportScore("fans", 10, [&](bool ok) { reported = ok; });
    EXPECT_FALSE(reported);
    bool loaded = false;
    // A null list means that loading failed, while a signed-in player without achievements gets an
    // empty list.
    platform.LoadAchievements([&](const std::vector<PlatformAchievement>* list) { loaded = list != nullptr; });
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(fs::exists(file_)) << "nothing to keep";
}

TEST_F(LocalSocialPlatformTest, ThePlayerFromTheSettingKeepsBestScoresAndAchievementsAcrossRuns) {
    StoredSettings::SetString(LocalSocialPlatform::PlayerNameKey, "Mira");
    {
        // This platform is destroyed at the end of the block, so what is read back below must have
        // come through the file.
        LocalSocialPlatform platform(file_);
        EXPECT_TRUE(platform.IsServicesAvailable());
        ASSERT_TRUE(SignIn(platform));
        EXPECT_EQ(platform.UserName(), "Mira");
        EXPECT_EQ(platform.UserId(), "local:Mira");
        // The highest score is kept whatever the order: 40, 120, 75 leaves 120. The callback may
        // be null.
        for (int64_t score : {40, 120, 75}) platform.ReportScore("fans", score, nullptr);
        platform.ReportProgress("first_win", 100, nullptr);
        platform.ReportProgress("drift", 30, nullptr);
        platform.ReportProgress("drift", 10, nullptr); // progress never goes back
    }
    LocalSocialPlatform again(file_);
    ASSERT_TRUE(SignIn(again));
    EXPECT_EQ(again.BestScore("fans"), 120);
    EXPECT_EQ(again.BestScore("other"), std::nullopt);
    const auto list = Achievements(again);
    // Three reports leave two entries, because the second report for drift does not add another.
    // drift also comes before first_win, although it was reported later.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "drift");
    EXPECT_FALSE(list[0].completed);
    EXPECT_DOUBLE_EQ(list[0].percentCompleted, 30);
    EXPECT_EQ(list[1].id, "first_win");
    EXPECT_TRUE(list[1].completed);

    // Another player on the same machine starts with nothing of Mira's.
    StoredSettings::SetString(LocalSocialPlatform::PlayerNameKey, "Tom");
    // The same object signs in again and becomes Tom, so the name is taken from the setting at
    // sign-in and not fixed at construction.
    ASSERT_TRUE(SignIn(again));
    EXPECT_EQ(again.BestScore("fans"), std::nullopt);
    EXPECT_TRUE(Achievements(again).empty());
}

TEST_F(LocalSocialPlatformTest, AnUnreadableFileIsLoggedAndMovedAsideBeforeItIsReplaced) {
    std::ofstream(file_) << "{ not json";
    StoredSettings::SetString(LocalSocialPlatform::PlayerNameKey, "Mira");
    // Must exist before the platform is built, because the constructor reads the file and logs the
    // error.
    engine::LogCapture log;
    LocalSocialPlatform platform(file_);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot read"));
    ASSERT_TRUE(SignIn(platform));
    // This is the first save after the failed load. The unreadable text must survive it in a
    // separate file.
    platform.ReportScore("fans", 5, nullptr);

    int aside = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        // Only the start of the name is compared, because what follows the prefix is not fixed.
        if (!entry.path().filename().string().starts_with(std::string(LocalSocialPlatform::DefaultFileName) +
                                                          ".corrupt-"))
            continue;
        ++aside;
        std::stringstream kept;
        kept << std::ifstream(entry.path()).rdbuf();
        EXPECT_EQ(kept.str(), "{ not json");
    }
    EXPECT_EQ(aside, 1);
    // The file already holds a score of 5, but scores belong to a player, so nothing is returned
    // before sign-in.
    EXPECT_EQ(LocalSocialPlatform(file_).BestScore("fans"), std::nullopt) << "not signed in yet";
    LocalSocialPlatform reread(file_);
    ASSERT_TRUE(SignIn(reread));
    EXPECT_EQ(reread.BestScore("fans"), 5);
}
