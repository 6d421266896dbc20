// The invitation through the share sheet: handed over 0.1 s of game time after the call.
#include "game/services/NativeShare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/ShareSheet.h"
#include "tests/support/EngineFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace DevAroridi;

namespace {

// Checks that an invitation reaches the platform's share sheet with the right text and subject,
// and at the right game time. The fixture installs a recording sheet in place of the real one and
// adds the share component to a game object. Each recorded call keeps the game time at which it
// arrived, so a test can compare that with the time of asking.
struct Shared {
    std::string text;
    std::string subject;
    std::optional<std::string> image;
    double at = 0; // game time
};

class RecordingShareSheet : public engine::ShareSheet {
public:
    void Share(const std::string& text, const std::string& subject, const std::optional<std::string>& image) override {
        shares.push_back({text, subject, image, engine::Time::time()});
    }
    std::vector<Shared> shares;
};

class NativeShareTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ShareSheet::Install(sheet);
        share = engine::GameObject::Create("ModeSelectUI")->AddComponent<NativeShare>();
    }
    void TearDown() override {
        engine::ShareSheet::Install(nullptr);
        EngineTest::TearDown();
    }

    std::shared_ptr<RecordingShareSheet> sheet = std::make_shared<RecordingShareSheet>();
    NativeShare* share = nullptr;
};

TEST_F(NativeShareTest, TheTextGoesToTheShareSheetATenthOfASecondOfGameTimeLater) {
    Frames(3, 0.02);
    const double asked = engine::Time::time();
    share->ShareWithTextOnly("Come and race me! Android: a iOS: b", "StreetRace");
    Frames(4, 0.02); // 0.08 s
    // 4 x 0.02 s is 0.08 s, short of the 0.1 s delay; the next two frames bring it to 0.12 s.
    EXPECT_TRUE(sheet->shares.empty());
    Frames(2, 0.02);
    ASSERT_EQ(sheet->shares.size(), 1u);
    EXPECT_EQ(sheet->shares[0].text, "Come and race me! Android: a iOS: b");
    EXPECT_EQ(sheet->shares[0].subject, "StreetRace");
    EXPECT_EQ(sheet->shares[0].image, std::nullopt) << "the text is the only content";
    // The small tolerance absorbs the rounding of summed frame times.
    EXPECT_GE(sheet->shares[0].at - asked, NativeShare::ShareDelay - 1e-6);

    // Game time: a paused game holds the share back.
    engine::Time::set_timeScale(0);
    share->ShareWithTextOnly("again", "StreetRace");
    Frames(30, 0.02);
    EXPECT_EQ(sheet->shares.size(), 1u);
    engine::Time::set_timeScale(1);
    // 8 x 0.02 s is 0.16 s of running game time, enough for the held share to go out.
    Frames(8, 0.02);
    EXPECT_EQ(sheet->shares.size(), 2u);
}

TEST_F(NativeShareTest, TheUrlIsNotUsed) {
    share->Share("text", std::nullopt, std::string("https://example/ignored"), "subject");
    // No frame runs in between, so Share hands over at once, unlike ShareWithTextOnly.
    ASSERT_EQ(sheet->shares.size(), 1u);
    EXPECT_EQ(sheet->shares[0].text, "text");
    EXPECT_EQ(sheet->shares[0].subject, "subject");
}

} // namespace
