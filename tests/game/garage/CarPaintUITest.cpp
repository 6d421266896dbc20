// The colour picker: the colour grid, the four sliders, and what each change hands the screen
// that opened it.
#include "game/garage/CarPaintUI.h"
#include "game/frame/FrameRegistration.h"
#include "game/ui/MutexButton.h"
#include "game/ui/UIManager.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UITypes.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::GameObject;

namespace {

// Builds the picker on the real garage UI template and leaves it closed. Tests open it through
// Show, and the paints it reports collect in received, so the size of that list tells how often it
// reported.
class PickerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The root and the UI and game types have to be known before the template is loaded and
        // instantiated.
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::RegisterUITypes();
        RegisterFrame();
        // The button cache is static and outlives a test, so it is emptied at both ends to drop
        // buttons of a destroyed UI.
        MutexButton::ClearCache();
        GameObject* garageUI = engine::Instantiate(engine::Resources::LoadTemplate("UI/GarageUI"));
        garageUI->SetActive(true);
        GameObject* go = UIManager::FindUIByName("CarPaintUI", garageUI);
        go->SetActive(true);
        picker = go->AddComponent<CarPaintUI>();
        picker->Init();
        go->SetActive(false);
    }
    void TearDown() override {
        MutexButton::ClearCache();
        EngineTest::TearDown();
    }
    void Open() {
        picker->Show(
            true, [this](const CarPaint& p) { received.push_back(p); }, false, nullptr);
    }
    GameObject* Child(const char* name) const { return UIManager::FindUIByName(name, &picker->gameObject()); }
    int ActiveBlocks() const {
        int n = 0;
        // A block that has been destroyed counts as zero. The test looks at the block's own flag,
        // so a hidden parent does not lower the count.
        for (const auto& b : picker->colorBlocks) n += b && b->activeSelf();
        return n;
    }

    CarPaintUI* picker = nullptr;
    std::vector<CarPaint> received;
};

// 0.5 * 255 is 127.5, which rounds to 128, and the slider then moves to 128 / 255, about 0.502.
// That correction must not report a second time, hence the check for exactly one entry. 0.001 *
// 255 is about 0.26 and becomes 0.
TEST_F(PickerTest, ASliderReportsTheNearestByteAndSnapsToIt) {
    Open();
    picker->RefreshUIValues(CarPaint{10, 20, 30, 0, 40});
    EXPECT_TRUE(received.empty()) << "showing values reports nothing";
    picker->rSlider->set_value(0.5f);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (CarPaint{128, 20, 30, 255, 40})) << "alpha comes back as 255";
    EXPECT_FLOAT_EQ(picker->rSlider->value(), 128 / 255.0f);
    picker->MetSlider->set_value(1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], (CarPaint{128, 20, 30, 255, 255}));
    picker->gSlider->set_value(0.001f);
    EXPECT_EQ(received.back().G, 0);
}

TEST_F(PickerTest, TheGridHasFortyOneColumnsOfTenColoursAndKeepsTheMetallic) {
    Open();
    ASSERT_EQ(picker->colorBlocks.size(), 410u);
    EXPECT_EQ(ActiveBlocks(), 410);
    struct Case {
        int x, y;
        uint8_t r, g, b;
    };
    const Case cases[] = {{0, 0, 0, 0, 0},     {0, 9, 229, 229, 229}, {1, 0, 51, 0, 0},
                          {1, 4, 229, 87, 87}, {21, 0, 25, 0, 0},     {21, 4, 153, 58, 58}};
    // The grid colours carry no metallic value of their own, so the 77 set here has to come back
    // with each press.
    picker->RefreshUIValues(CarPaint{1, 2, 3, 255, 77});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Blocks are stored column by column, ten to a column: column 21, row 4 is block 214, one
        // block right of the middle and four below the template.
        GameObject* block = picker->colorBlocks[static_cast<size_t>(c.x * 10 + c.y)].Get();
        // Column 20 stands at the middle; rows run down from the template.
        const float size = picker->blockSize;
        EXPECT_FLOAT_EQ(block->transform().localPosition().x, (c.x - 20) * size);
        EXPECT_FLOAT_EQ(block->transform().localPosition().y,
                        picker->colorBlockTemplate->transform().localPosition().y - c.y * size);
        block->GetComponent<engine::Button>()->Press();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back(), (CarPaint{c.r, c.g, c.b, 255, 77}));
    }
}

TEST_F(PickerTest, TheSliderPageHidesTheGridAndClosingDestroysIt) {
    Open();
    Child("DetailColor")->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(picker->paintDetailRoot->activeSelf());
    EXPECT_FALSE(picker->colorScrollviewGo->activeSelf());
    EXPECT_EQ(ActiveBlocks(), 0);
    Child("PresettingColor")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(ActiveBlocks(), 410);

    // The picker empties its own list on closing, so the test keeps references of its own, which
    // turn false once the objects are gone.
    std::vector<engine::Ref<GameObject>> blocks(picker->colorBlocks.begin(), picker->colorBlocks.end());
    picker->Show(false, nullptr, false, nullptr);
    // The blocks are checked after a frame, when their destruction has been carried out.
    Frames(1);
    EXPECT_TRUE(std::none_of(blocks.begin(), blocks.end(), [](const auto& b) { return bool(b); }));
    EXPECT_TRUE(picker->colorBlocks.empty());
    Open();
    EXPECT_EQ(picker->colorBlocks.size(), 410u) << "every opening builds the grid anew";
    EXPECT_FALSE(picker->paintDetailRoot->activeSelf()) << "and starts on the grid page";
}

TEST_F(PickerTest, TheCloseButtonRunsTheOpenersActionFirstAndClosingForgetsTheOpener) {
    bool openWhenRun = false;
    int closes = 0;
    picker->Show(
        true, [this](const CarPaint& p) { received.push_back(p); }, true,
        [&] {
            ++closes;
            // Records whether the picker is still showing at the moment the action runs, which
            // could not be told afterwards.
            openWhenRun = picker->gameObject().activeSelf();
        });
    EXPECT_TRUE(picker->closeButton->activeSelf());
    picker->closeButton->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(openWhenRun) << "the action runs before the picker hides";
    EXPECT_FALSE(picker->gameObject().activeSelf());
    // Moving a slider after closing shows that the callback was dropped, so an opener that has
    // gone away is not called.
    picker->rSlider->set_value(0.2f);
    EXPECT_TRUE(received.empty()) << "a closed picker reports to nobody";

    // Here the picker is closed by a call to Show and not by its button, so the counter must stay
    // at 1.
    picker->Show(true, nullptr, true, [&] { ++closes; });
    picker->Show(false, nullptr, false, nullptr);
    EXPECT_EQ(closes, 1) << "another screen closing the picker runs no close action";
    // The close button was visible in the last opening, so each Show has to set it again from its
    // argument.
    Open();
    EXPECT_FALSE(picker->closeButton->activeSelf());
}

} // namespace
