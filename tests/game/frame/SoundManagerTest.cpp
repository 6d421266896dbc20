/*
 * Plays sounds through SoundManager and the SoundPlayer shortcuts, then reads the clip, volume,
 * loop flag and playing state back from the three audio sources. Silent WAV files in a temporary
 * folder and a generated table stand behind every test. Start hands both to the engine and
 * attaches the manager, so a test that changes a table entry does so before calling it. Music
 * tests move time on with Frames(count, step), and set curMusicIndex first when they need to know
 * which track a list picks, because a list avoids the track that played last.
 */
#include "game/frame/SoundManager.h"
#include "game/frame/SoundPlayer.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/data/ConfigFileManager.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace DevAroridi;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 1000; // frames per second of the test clips: small files, exact lengths

// A silent 16-bit mono WAV of `seconds`.
void WriteWav(const fs::path& file, double seconds) {
    // The clips sit in nested folders below a root that does not exist yet, and opening an
    // ofstream does not create folders.
    fs::create_directories(file.parent_path());
    // The cast drops any part of a frame. One second gives 1000 frames and 2000 data bytes, and 60
    // seconds gives 120000 bytes, so even the long tracks stay small.
    const uint32_t frames = static_cast<uint32_t>(seconds * kRate);
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // Both helpers copy the value as it lies in memory. WAV fields are little-endian, so the
    // header relies on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows its own 8 bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data header make 36, so a one-second clip stores 2036.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Size of the format chunk's body: the six fields below take 2 + 2 + 4 + 4 + 2 + 2 bytes.
    // Adding a field means changing this and the 36 above.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes per second, then bytes per frame, then bits per sample. They have to agree with each
    // other and with the factor 2 in dataBytes.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// A sound table of 45 sounds: sound i plays clip "Sound/Test/s<i>" at volume (i + 10) / 100,
// so a source's clip name and volume tell which sound it plays. Every clip lasts 1 s unless a
// test writes another length; sound 1 has no clip file.
class SoundManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The resource root is global, so the old one is kept for TearDown to put back.
        previousRoot_ = engine::Resources::Root();
        // The process id and test name keep test processes that run side by side from writing
        // into, or deleting, each other's clips.
        root_ = fs::temp_directory_path() / ("sound-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        engine::RegisterAudioLoaders();
        for (int i = 0; i < 45; ++i) {
            SoundConfig config;
            config.index = i;
            config.path = "Sound/Test/s" + std::to_string(i);
            // Volumes run from 0.10 to 0.54 in steps of 0.01, so no two sounds share one. Sound 6,
            // for instance, plays at 0.16.
            config.volume = static_cast<float>(i + 10) / 100.0f;
            table_.push_back(config);
            if (i != 1) WriteWav(root_ / "Sound/Test" / ("s" + std::to_string(i) + ".wav"), 1.0);
        }
        // A fixed seed makes the random track choices the same on each run.
        engine::Random::InitState(1234);
    }
    // Takes back what would outlive the test: the table in the config singleton and the resource
    // root. The root is moved back before the folder goes, so it does not point at a deleted
    // directory.
    void TearDown() override {
        EngineTest::TearDown();
        ConfigFileManager::Instance().Clear();
        engine::Resources::SetRoot(previousRoot_);
        fs::remove_all(root_);
    }

    // Attaches the manager as start-up does, with the table as it stands.
    SoundManager* Start() {
        // Root and table are set before the component is added, because the manager already holds
        // all 45 entries when this function returns.
        engine::Resources::SetRoot(root_);
        ConfigFileManager::Instance().SetConfig("Configs/SoundConfigs", table_);
        return engine::GameObject::Create("Main")->AddComponent<SoundManager>();
    }
    // Replaces the clip's file with one of another length. Callers do this before the sound is
    // first played, so that the clip they hear about is the new one.
    void SetLength(int index, double seconds) {
        WriteWav(root_ / "Sound/Test" / ("s" + std::to_string(index) + ".wav"), seconds);
    }
    // Gives an empty string for a null source or a source without a clip, so a failed lookup shows
    // up as a mismatch and not as a crash. The name is the last part of the path, such as "s6".
    static std::string ClipName(const engine::AudioSource* source) {
        return source && source->clip() ? source->clip()->name() : std::string();
    }
    // Has to stay the same formula as the one SetUp uses to fill the table.
    static float Volume(int index) { return static_cast<float>(index + 10) / 100.0f; }

    std::vector<SoundConfig> table_;
    fs::path root_;
    fs::path previousRoot_;
};

TEST_F(SoundManagerTest, AwakeMakesThePersistentObjectWithThreeSourcesInOrder) {
    SoundManager* manager = Start();
    EXPECT_EQ(SoundManager::Instance, manager);
    EXPECT_EQ(manager->allSoundConfigs.size(), 45u);

    engine::GameObject* holder = manager->SoundObject2D.Get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name(), "SoundObject2D");
    EXPECT_EQ(holder->scene(), engine::World::Get().persistentScene());
    // The order of the components is what tells the sources apart here: music first, then main
    // effects, then second effects.
    std::vector<engine::AudioSource*> sources = holder->GetComponents<engine::AudioSource>();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0], manager->GetSoundBackgourndMusic());
    EXPECT_EQ(sources[1], manager->GetSound2D());
    EXPECT_EQ(sources[2], manager->GetSound2DOther());

    // The static pointer must be cleared within this call, since no frame runs before the check.
    engine::DestroyImmediate(&manager->gameObject());
    EXPECT_EQ(SoundManager::Instance, nullptr);
}

// One row of the table below. The source number is an index into the test's array of sources, and
// the name appears in failure messages.
struct PlayerCase {
    const char* name;
    std::function<void()> play;
    int index;
    int source; // 0 music, 1 main effects, 2 second effects
};

// Cancel and Refuse share sound 7, and the two race results are the rows that use the music
// source, so a result replaces the music that was playing.
TEST_F(SoundManagerTest, EachSoundPlayerOperationPlaysItsSoundOnItsSource) {
    const PlayerCase cases[] = {
        {"ClickBig", SoundPlayer::PlayClickButtonSoundBig, 2, 1},
        {"ClickSmall", SoundPlayer::PlayClickButtonSoundSmall, 3, 1},
        {"StartGame", SoundPlayer::PlayStartGameSound, 5, 1},
        {"Open", SoundPlayer::PlayOpenSound, 6, 1},
        {"Cancel", SoundPlayer::PlayCancelSound, 7, 1},
        {"Refuse", SoundPlayer::PlayRefuseSound, 7, 1},
        {"GetCoin", SoundPlayer::PlayGetCoinSound, 8, 1},
        {"GetFuel", SoundPlayer::PlayGetFuelSound, 9, 1},
        {"ResultWin", [] { SoundPlayer::PlayGameResultMusic(true); }, 10, 0},
        {"ResultLose", [] { SoundPlayer::PlayGameResultMusic(false); }, 29, 0},
        {"CarLevelUp", SoundPlayer::PlayCarLevelUpSound, 30, 1},
        {"AddExp", SoundPlayer::PlayAddExpSound, 31, 2},
        {"Achievement", SoundPlayer::PlayUnlockAchievementSound, 35, 1},
        {"Countdown1", SoundPlayer::PlayRaceCountdown1Sound, 36, 1},
        {"Countdown2", SoundPlayer::PlayRaceCountdown2Sound, 37, 1},
        {"Warning", SoundPlayer::PlayWarningSound, 38, 1},
        {"SwitchRanking", SoundPlayer::PlaySwitchRankingSound, 39, 1},
        {"Message", SoundPlayer::PlayMessageSound, 44, 1},
    };
    SoundManager* manager = Start();
    engine::AudioSource* sources[] = {manager->GetSoundBackgourndMusic(), manager->GetSound2D(),
                                      manager->GetSound2DOther()};
    for (const PlayerCase& c : cases) {
        // Emptying all three sources before each row lets the test see a sound that landed on the
        // wrong source, as well as one that did not start.
        for (engine::AudioSource* s : sources) s->set_clip(nullptr);
        c.play();
        for (int s = 0; s < 3; ++s) {
            if (s == c.source) {
                EXPECT_EQ(ClipName(sources[s]), "s" + std::to_string(c.index)) << c.name;
                EXPECT_FLOAT_EQ(sources[s]->volume(), Volume(c.index)) << c.name;
                EXPECT_TRUE(sources[s]->isPlaying()) << c.name;
            } else {
                EXPECT_EQ(sources[s]->clip(), nullptr) << c.name << " also played on source " << s;
            }
        }
    }
}

// Each property is first given a value that differs from the expected one, so a reset that is
// skipped shows. Volume 1 has to drop to 0.16, the table value of sound 6.
TEST_F(SoundManagerTest, PlaySoundResetsTheSourceButNotItsPitch) {
    SoundManager* manager = Start();
    engine::AudioSource* source = manager->GetSound2D();
    source->set_spatialBlend(1);
    source->set_loop(true);
    source->set_pitch(0.7f);
    source->set_volume(1);
    manager->Play2DSound(6);
    EXPECT_EQ(source->spatialBlend(), 0.0f);
    EXPECT_FALSE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), Volume(6));
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 0.7f);
}

TEST_F(SoundManagerTest, AddExpSoundLoopsAtPitchOneAndAHalfAndStopsKeepingThePitch) {
    SoundManager* manager = Start();
    engine::AudioSource* other = manager->GetSound2DOther();
    SoundPlayer::PlayAddExpSound();
    EXPECT_TRUE(other->isPlaying());
    EXPECT_TRUE(other->loop());
    EXPECT_FLOAT_EQ(other->pitch(), 1.5f);
    Frames(10);
    SoundPlayer::StopAddExpSound();
    EXPECT_FALSE(other->isPlaying());
    EXPECT_FALSE(other->loop());
    EXPECT_FLOAT_EQ(other->pitch(), 1.5f);
    // The next count-up keeps the raised pitch: PlaySound leaves it alone.
    manager->PlayOther2DSound(31);
    EXPECT_FLOAT_EQ(other->pitch(), 1.5f);
}

// GetSound takes a table index, while GetSoundLegency takes a resource name below "Sound/" and
// needs no table entry.
TEST_F(SoundManagerTest, LoadsClipsByIndexAndByName) {
    SoundManager* manager = Start();
    ASSERT_NE(manager->GetSound(4), nullptr);
    EXPECT_EQ(manager->GetSound(4)->name(), "s4");
    EXPECT_EQ(manager->GetSound(1), nullptr);                // its file is missing
    ASSERT_NE(manager->GetSoundLegency("Test/s7"), nullptr); // "Sound/" + name
    EXPECT_EQ(manager->GetSoundLegency("Test/s7")->name(), "s7");
    EXPECT_FLOAT_EQ(manager->GetSoundConfig(0).volume, Volume(0));
    // 1000 frames at 1000 frames per second last exactly 1 s. A null clip counts as 0 s, so
    // callers can pass on a failed load.
    EXPECT_FLOAT_EQ(SoundManager::GetAudioTime(manager->GetSound(4).get()), 1.0f);
    EXPECT_EQ(SoundManager::GetAudioTime(nullptr), 0.0f);
}

// Valid indexes are 0 to 44, so 45 is the first one past the end. A bad index throws, but an entry
// whose file is missing leaves the source empty and quiet.
TEST_F(SoundManagerTest, IndexOutsideTheTableIsAnErrorAndAMissingClipIsSilence) {
    SoundManager* manager = Start();
    EXPECT_THROW(manager->Play2DSound(45), std::out_of_range);
    EXPECT_THROW(manager->Play2DSound(-1), std::out_of_range);
    EXPECT_THROW(manager->GetSoundConfig(100), std::out_of_range);
    manager->Play2DSound(1);
    EXPECT_EQ(manager->GetSound2D()->clip(), nullptr);
    EXPECT_FALSE(manager->GetSound2D()->isPlaying());
}

TEST_F(SoundManagerTest, AListNeverStartsWithTheTrackThatPlayedLast) {
    SoundManager* manager = Start();
    // 43 is one of the 15 entries of the in-game list. If it were not excluded, an even choice
    // would miss it in 200 rounds about once in a million, so the repeats make the check reliable.
    for (int round = 0; round < 200; ++round) {
        manager->curMusicIndex = 43; // as after the front-end music played 43
        SoundPlayer::PlayGameMusic();
        EXPECT_NE(manager->curMusicIndex, 43);
        EXPECT_NE(
            std::find(SoundPlayer::inGameMusicList.begin(), SoundPlayer::inGameMusicList.end(), manager->curMusicIndex),
            SoundPlayer::inGameMusicList.end());
        EXPECT_EQ(ClipName(manager->GetSoundBackgourndMusic()), "s" + std::to_string(manager->curMusicIndex));
    }
}

// Order and duplicates count in this comparison: 34 stands twice in the in-game list.
TEST_F(SoundManagerTest, TheMusicListsAreTheFixedOnes) {
    EXPECT_EQ(SoundPlayer::uiMusicList, (std::vector<int>{43, 33, 16, 20, 25}));
    EXPECT_EQ(SoundPlayer::inGameMusicList,
              (std::vector<int>{34, 11, 12, 13, 14, 16, 23, 25, 26, 33, 34, 40, 41, 42, 43}));
}

// With three repeats of a 60 s clip the track lasts 180 s. The fade takes 2 s, so looping ends at
// 178 s and the next track starts at 180 s. The table volumes are 0.30 for sound 20 and 0.35 for
// sound 25.
TEST_F(SoundManagerTest, ATrackLoopsForItsRepeatsLessTheFadeThenFadesOutAndTheNextFadesIn) {
    table_[20].repeatCount = 3;
    SetLength(20, 60);
    SetLength(25, 60);
    SoundManager* manager = Start();
    engine::AudioSource* music = manager->GetSoundBackgourndMusic();
    manager->curMusicIndex = 25; // so the list of two starts with 20
    const double dt = 0.1;
    manager->PlayBackgroundMusicList({20, 25});
    EXPECT_EQ(manager->curMusicIndex, 20);
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(music->volume(), 0.0f); // the fade-in starts from silence

    Frames(10, dt); // 1 s: halfway up
    EXPECT_NEAR(music->volume(), Volume(20) * 0.5f, 0.02f);
    Frames(20, dt); // 3 s: the table volume
    EXPECT_FLOAT_EQ(music->volume(), Volume(20));

    Frames(1745, dt); // 177.5 s: still the first track, at full volume
    EXPECT_EQ(manager->curMusicIndex, 20);
    EXPECT_FLOAT_EQ(music->volume(), Volume(20));

    // One second into the two-second fade the volume should be near 0.15. The tolerance allows for
    // a step of 0.1 s either way.
    Frames(15, dt); // 179 s: fading out since 178 s
    EXPECT_EQ(manager->curMusicIndex, 20);
    EXPECT_NEAR(music->volume(), Volume(20) * 0.5f, 0.03f);

    Frames(12, dt); // 180.2 s: the next track, fading in from silence, played once (no loop)
    EXPECT_EQ(manager->curMusicIndex, 25);
    EXPECT_EQ(ClipName(music), "s25");
    EXPECT_FALSE(music->loop());
    // After 0.2 s of a 2 s fade-in the volume is about a tenth of 0.35, well below the limit of
    // 0.07.
    EXPECT_LT(music->volume(), Volume(25) * 0.2f);
    Frames(25, dt);
    EXPECT_FLOAT_EQ(music->volume(), Volume(25));
}

// The old list is caught at 3 s, halfway through its fade-out. The test then runs 3 s more, past
// the moment at 4 s when the old list would have moved on to track 12.
TEST_F(SoundManagerTest, StartingAListDuringAFadeStopsTheOldListAndItsFade) {
    SetLength(11, 4);
    SoundManager* manager = Start();
    engine::AudioSource* music = manager->GetSoundBackgourndMusic();
    manager->curMusicIndex = 12;
    manager->PlayBackgroundMusicList({11, 12});
    Frames(30, 0.1); // 3 s: the 4 s track fades out since 2 s
    ASSERT_EQ(manager->curMusicIndex, 11);
    ASSERT_LT(music->volume(), Volume(11));

    // At 30 s long, neither new track can end while the test is still watching.
    SetLength(40, 30);
    SetLength(41, 30);
    manager->curMusicIndex = 41;
    manager->PlayBackgroundMusicList({40, 41});
    EXPECT_EQ(manager->curMusicIndex, 40);
    EXPECT_EQ(music->volume(), 0.0f);
    // Only the new fade-in moves the volume: the old fade-out would pull it down.
    Frames(10, 0.1);
    EXPECT_NEAR(music->volume(), Volume(40) * 0.5f, 0.02f);
    Frames(20, 0.1);
    EXPECT_FLOAT_EQ(music->volume(), Volume(40));
    // The old list's next track (due at 4 s) never comes.
    EXPECT_EQ(manager->curMusicIndex, 40);
}

TEST_F(SoundManagerTest, StopStopsTheMusicAndEveryRoutine) {
    SoundManager* manager = Start();
    engine::AudioSource* music = manager->GetSoundBackgourndMusic();
    SoundPlayer::PlayUIMusic();
    // Half a second in, the volume is still rising, so a fade that survived the stop would change
    // the value stored below.
    Frames(5, 0.1);
    manager->StopBackgroundMusicList();
    EXPECT_FALSE(manager->PlayingMusicList);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(music->loop());
    const float volume = music->volume();
    const int last = manager->curMusicIndex;
    // Ten seconds is much longer than these 1 s clips and the fade, so a list routine still
    // running would have changed the track by now.
    Frames(100, 0.1);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->volume(), volume); // no fade goes on
    EXPECT_EQ(manager->curMusicIndex, last);
}

TEST_F(SoundManagerTest, ListsWithoutAnotherTrackOrWithoutClipsDoNotHang) {
    SoundManager* manager = Start();
    manager->curMusicIndex = 5;
    manager->PlayBackgroundMusicList({5});
    EXPECT_EQ(manager->curMusicIndex, 5); // the only track plays again
    // A track without a clip is silent, and the fade still paces the list.
    manager->curMusicIndex = 5;
    // With 5 marked as last played, the list has to begin with sound 1, the one without a file.
    manager->PlayBackgroundMusicList({1, 5});
    EXPECT_EQ(manager->curMusicIndex, 1);
    EXPECT_FALSE(manager->GetSoundBackgourndMusic()->isPlaying());
    // 2.5 s is enough for the 2 s fade of the silent track to pass and for the next track to be
    // chosen.
    Frames(25, 0.1);
    EXPECT_EQ(manager->curMusicIndex, 5);
}

TEST_F(SoundManagerTest, ReleaseDestroysTheSourcesAndLaterSoundsAreIgnored) {
    SoundManager* manager = Start();
    engine::Ref<engine::GameObject> holder = manager->SoundObject2D;
    manager->Release();
    // The frame gives the engine time to finish the destruction before the reference is tested.
    Frames(1);
    EXPECT_FALSE(holder);
    EXPECT_EQ(manager->GetSound2D(), nullptr);
    // The calls from here on have no expectations: the test passes if they return without a crash
    // or an exception although the sources are gone.
    SoundPlayer::PlayClickButtonSoundBig();
    SoundPlayer::PlayAddExpSound();
    SoundPlayer::StopAddExpSound();
    manager->PlayBackgroundMusicList(SoundPlayer::uiMusicList);
    Frames(5);
    manager->StopBackgroundMusicList();
}

TEST_F(SoundManagerTest, WithoutAManagerSoundPlayerDoesNothing) {
    // Start is not called here, so this also checks that earlier tests left no manager behind. The
    // calls that follow just have to return.
    ASSERT_EQ(SoundManager::Instance, nullptr);
    SoundPlayer::PlayMessageSound();
    SoundPlayer::PlayGameResultMusic(true);
    SoundPlayer::PlayAddExpSound();
    SoundPlayer::StopAddExpSound();
    SoundPlayer::PlayUIMusic();
}

} // namespace
