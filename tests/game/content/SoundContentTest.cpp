/*
 * Runs the shipped sound table and clips through SoundManager and SoundPlayer. Each test starts
 * with a newly added manager, set up after the resource root, the audio loaders and an emptied
 * configuration cache. Clips are reached by table position, by a SoundPlayer operation or by a
 * name taken from the car, wheel and NPC records, and each one goes through ExpectPlayableClip.
 * The last test looks at the files on disk alone and limits their total size.
 */
#include "game/frame/SoundManager.h"
#include "game/frame/SoundPlayer.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "game/data/ConfigFileManager.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace DevAroridi;
namespace fs = std::filesystem;

namespace {

// The real sound table and clips, played through the real manager.
class SoundContentTest : public EngineTest {
protected:
    // The order matters: the manager is added last, so that what it loads comes from the real
    // resources. The tests read its table straight after this, without running a frame, so the
    // table must be filled by the time AddComponent returns.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::RegisterAudioLoaders();
        ConfigFileManager::Instance().Clear();
        manager_ = engine::GameObject::Create("Main")->AddComponent<SoundManager>();
    }
    // ConfigFileManager is a singleton that outlives the test, so it is emptied here as well as in
    // SetUp; otherwise its loaded records would carry over into other tests of the same process.
    void TearDown() override {
        EngineTest::TearDown();
        ConfigFileManager::Instance().Clear();
    }

    // Playable means loaded, with one channel and longer than zero seconds. The fatal check on
    // null leaves only this helper, so a caller's loop goes on to the next clip.
    static void ExpectPlayableClip(const std::shared_ptr<engine::AudioClip>& clip, const std::string& what) {
        ASSERT_NE(clip, nullptr) << what << " loads no clip";
        EXPECT_EQ(clip->channels(), 1) << what;
        EXPECT_GT(clip->length(), 0.0f) << what;
    }

    // Not owned here: the component belongs to the game object made in SetUp, which makes a new
    // one for each test.
    SoundManager* manager_ = nullptr;
};

TEST_F(SoundContentTest, TheTableIsIndexedByPosition) {
    const std::vector<SoundConfig>& table = manager_->allSoundConfigs;
    ASSERT_GE(table.size(), 45u);
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("sound " + std::to_string(i));
        // Sounds are asked for by number, so a row's index must equal its position. A row inserted
        // in the middle would shift the later ones: the car sounds, for example, are fetched as 0,
        // 1 and 32.
        EXPECT_EQ(table[i].index, static_cast<int>(i));
        // The accepted range is above 0 up to and including 1, so a silent row fails.
        EXPECT_GT(table[i].volume, 0.0f);
        EXPECT_LE(table[i].volume, 1.0f);
        EXPECT_GE(table[i].repeatCount, 1);
        EXPECT_TRUE(table[i].path.starts_with("Sound/")) << table[i].path;
        ExpectPlayableClip(manager_->GetSound(static_cast<int>(i)), table[i].path);
    }
}

TEST_F(SoundContentTest, EverySoundPlayerOperationPlaysAClip) {
    struct Case {
        const char* name;
        // std::function lets the table hold plain functions next to lambdas that fix an argument,
        // as for the win and lose music.
        std::function<void()> play;
        // A getter instead of a pointer, so the source is looked up when the case runs and not
        // while the table is built.
        std::function<engine::AudioSource*()> source;
    };
    auto music = [this] { return manager_->GetSoundBackgourndMusic(); };
    auto main = [this] { return manager_->GetSound2D(); };
    auto other = [this] { return manager_->GetSound2DOther(); };
    const Case cases[] = {
        {"PlayClickButtonSoundBig", SoundPlayer::PlayClickButtonSoundBig, main},
        {"PlayClickButtonSoundSmall", SoundPlayer::PlayClickButtonSoundSmall, main},
        {"PlayStartGameSound", SoundPlayer::PlayStartGameSound, main},
        {"PlayOpenSound", SoundPlayer::PlayOpenSound, main},
        {"PlayCancelSound", SoundPlayer::PlayCancelSound, main},
        {"PlayRefuseSound", SoundPlayer::PlayRefuseSound, main},
        {"PlayGetCoinSound", SoundPlayer::PlayGetCoinSound, main},
        {"PlayGetFuelSound", SoundPlayer::PlayGetFuelSound, main},
        {"PlayGameResultMusic(win)", [] { SoundPlayer::PlayGameResultMusic(true); }, music},
        {"PlayGameResultMusic(lose)", [] { SoundPlayer::PlayGameResultMusic(false); }, music},
        {"PlayCarLevelUpSound", SoundPlayer::PlayCarLevelUpSound, main},
        {"PlayAddExpSound", SoundPlayer::PlayAddExpSound, other},
        {"PlayUnlockAchievementSound", SoundPlayer::PlayUnlockAchievementSound, main},
        {"PlayRaceCountdown1Sound", SoundPlayer::PlayRaceCountdown1Sound, main},
        {"PlayRaceCountdown2Sound", SoundPlayer::PlayRaceCountdown2Sound, main},
        {"PlayWarningSound", SoundPlayer::PlayWarningSound, main},
        {"PlaySwitchRankingSound", SoundPlayer::PlaySwitchRankingSound, main},
        {"PlayMessageSound", SoundPlayer::PlayMessageSound, main},
    };
    for (const Case& c : cases) {
        // Most cases share one source. Without this reset the clip of the case before would still
        // be there, and an operation that plays nothing would pass.
        c.source()->set_clip(nullptr);
        ASSERT_NO_THROW(c.play()) << c.name;
        ExpectPlayableClip(c.source()->clip(), c.name);
        EXPECT_TRUE(c.source()->isPlaying()) << c.name;
    }
    // Stops what the PlayAddExpSound case started on the other source.
    SoundPlayer::StopAddExpSound();
}

TEST_F(SoundContentTest, MusicListsAndCarSoundsHaveClips) {
    for (const auto* list : {&SoundPlayer::uiMusicList, &SoundPlayer::inGameMusicList}) {
        // The set drops repeats, so a list that names one track twice counts as 1 and fails; at
        // least two different tracks are needed.
        EXPECT_GE(std::set<int>(list->begin(), list->end()).size(), 2u);
        for (int index : *list) ExpectPlayableClip(manager_->GetSound(index), "music " + std::to_string(index));
    }
    // The race cars' crash, gear shift and afterburner come from the table.
    for (int index : {0, 1, 32}) ExpectPlayableClip(manager_->GetSound(index), "car sound " + std::to_string(index));
}

TEST_F(SoundContentTest, EveryClipTheCarRecordsNameLoads) {
    ConfigFileManager& configs = ConfigFileManager::Instance();
    // Many records can share a clip. The set keeps each name once, so a clip is loaded and
    // reported a single time.
    std::set<std::string> names;
    for (const CarItem& item : configs.GetCarListConfig()) {
        const CarSoundData& sound = configs.GetCarConfig(item.carConfigName).carSound;
        for (const std::string* name : {&sound.Turbo, &sound.TruboLeak, &sound.WhooshSound}) names.insert(*name);
        // A car names only the base of its engine sound. Five clips are built from it, so an
        // Engine of "X" asks for "EngineSound/X_01" up to "_04", and "_08".
        for (const char* suffix : {"_01", "_02", "_03", "_04", "_08"})
            names.insert("EngineSound/" + sound.Engine + suffix);
    }
    for (const auto& [index, wheel] : configs.GetWheelConfigs()) names.insert(wheel.Skid);
    for (const NPCCarData& npc : configs.GetNPCCarConfigs()) names.insert(npc.BeepSound);
    for (const std::string& name : names) {
        // A record that leaves a name blank puts an empty entry into the set and fails here.
        EXPECT_FALSE(name.empty());
        ExpectPlayableClip(manager_->GetSoundLegency(name), "Sound/" + name);
    }
}

TEST_F(SoundContentTest, TheClipsStaySmall) {
    uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(STREETRACE_SOURCE_DIR "/resources/sound"))
        if (entry.is_regular_file()) bytes += entry.file_size();
    // The limit is 5,000,000 bytes, counted in thousands and not in units of 1024, and a total of
    // exactly that size fails.
    EXPECT_LT(bytes, 5u * 1000 * 1000);
}

} // namespace
