// The driving input: the steering follower, tilt, the wheel drag and spring-back, and braking
// by touching the screen.
#include "game/race/BaseInput.h"
#include "game/race/DriveControlUI.h"
#include "game/race/InputManager.h"
#include "game/race/MobileInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchGestures.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Screen.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace DevAroridi;

namespace {

// An input whose steering target the test sets.
class TargetInput : public BaseInput {
public:
    // Both are public so that a test can change them between frames; the overrides below hand them
    // to the follower whenever it asks.
    float target = 0;
    float sensitivity = 10;
    float GetSteerSensitive() const override { return sensitivity; }
    float GetSteerInput() override { return target; }
    float GetAccelerationInput() override { return 0; }
    bool GetBrakeInput() override { return false; }
    bool GetHandBrakeInput() override { return false; }
};

// Frames of 0.02 s until the steer settles on the target; the values after each frame.
std::vector<float> Follow(TargetInput& input, float target, int maxFrames = 50) {
    // The follow starts from whatever currentSteer the last call left behind, so calls can be
    // chained. If the steer already equals the target, the loop does not run and the list comes
    // back empty.
    input.target = target;
    std::vector<float> values;
    // The exact float comparison works because the follower lands on the target value itself.
    // Should it not land, maxFrames ends the loop and the last value in the list differs from the
    // target.
    for (int i = 0; i < maxFrames && input.currentSteer != target; ++i) {
        input.UpdateSteer(0.02f);
        values.push_back(input.currentSteer);
    }
    return values;
}

TEST(SteerFollower, MovesAtItsRateAndLandsExactlyOnTheTarget) {
    TargetInput input;
    const std::vector<float> fromCentre = Follow(input, 1);
    // 10 per second at 0.02 s: 0.2 a frame, full lock after five (to float rounding).
    ASSERT_GE(fromCentre.size(), 5u);
    // Five additions of 0.2 in float may stop a hair short of 1, in which case a sixth frame
    // closes the gap. Hence a range for the size instead of one number.
    EXPECT_LE(fromCentre.size(), 6u);
    EXPECT_NEAR(fromCentre[0], 0.2f, 1e-6f);
    EXPECT_NEAR(fromCentre[4], 1.0f, 1e-5f);
    EXPECT_EQ(fromCentre.back(), 1.0f);
    for (float v : fromCentre) EXPECT_LE(v, 1.0f) << "never past the target";

    // One more update after arrival: the direction goes back to 0 and the value must not jitter
    // around the target.
    input.UpdateSteer(0.02f);
    EXPECT_EQ(input.lastSteerDir, 0) << "on the target nothing moves";
    EXPECT_EQ(input.currentSteer, 1.0f);

    // Half a lock in one frame only moves 0.2; a tiny target difference lands at once.
    const std::vector<float> partial = Follow(input, 0.9f);
    // From 1 to 0.9 the gap is 0.1, less than the 0.2 a frame may move, so the step is cut to the
    // gap instead of overshooting to 0.8.
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0], 0.9f);
}

TEST(SteerFollower, CrossingTheCentreIsTwiceAsFast) {
    TargetInput input;
    input.currentSteer = -1;
    const std::vector<float> across = Follow(input, 1);
    // -1 -> 0 at 0.4 a frame (doubled while left of centre), then 0.2 a frame to +1.
    ASSERT_GE(across.size(), 3u);
    EXPECT_NEAR(across[0], -0.6f, 1e-5f);
    EXPECT_NEAR(across[1], -0.2f, 1e-5f);
    // The rate is chosen by the side on which the frame starts. At -0.2 the steer is still left,
    // so the whole step is 0.4 and ends at +0.2, not split at the centre.
    EXPECT_NEAR(across[2], 0.2f, 1e-5f) << "doubled while still left of centre";
    EXPECT_NEAR(across[3], 0.4f, 1e-5f) << "normal rate right of centre";
    // Four normal steps after 0.2: 0.2 + 4 × 0.2 = 1.
    EXPECT_NEAR(across[6], 1.0f, 1e-5f);
    EXPECT_EQ(across.back(), 1.0f);
}

TEST(Tilt, SteersFullLockAtSixTenthsOfG) {
    struct Case {
        float g, steer;
    };
    for (Case c : {Case{0, 0}, Case{0.3f, 0.5f}, Case{0.6f, 1}, Case{0.9f, 1}, Case{-0.3f, -0.5f}, Case{-0.7f, -1}})
        EXPECT_NEAR(MobileInput::TiltSteer(c.g), c.steer, 1e-6f) << c.g << " g";
}

// The angle is the drag as a share of 0.13 of the reference width, times 90 degrees. At 1280 a
// drag of 83.2 is half of 166.4 and gives 45.
TEST(SteeringWheel, DragAngleAndFullLock) {
    const float ref = 1280;
    EXPECT_NEAR(DriveControlUI::WheelAngle(0.13f * ref, ref), 90, 1e-3f) << "full lock at 0.13 of the width";
    EXPECT_NEAR(DriveControlUI::WheelAngle(0.065f * ref, ref), 45, 1e-3f);
    // A drag over the whole width would come to about 692 degrees without the limit. The limit
    // itself is returned, so exact equality holds.
    EXPECT_EQ(DriveControlUI::WheelAngle(ref, ref), 90);
    EXPECT_EQ(DriveControlUI::WheelAngle(-ref, ref), -90);
    // A width of 0 has to be caught before it becomes a divisor.
    EXPECT_EQ(DriveControlUI::WheelAngle(100, 0), 0) << "no width, no angle";
}

class DriveControls : public EngineTest {
protected:
    // The three children exist before the component is added, because it fills steerAreaUI, accUI
    // and brakeUI itself and the tests use them. The one frame lets the component start before a
    // gesture is sent.
    void SetUp() override {
        EngineTest::SetUp();
        // The process id in the folder name keeps test processes running side by side from sharing
        // one settings file.
        dir = std::filesystem::temp_directory_path() / ("race-input-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::StoredSettings::Open(dir / "settings.json");
        engine::Screen::SetSize(1280, 720);
        engine::GameObject* screen = engine::GameObject::Create("GameUI");
        for (const char* name : {"steerArea", "acc", "brake"}) {
            engine::GameObject* child = engine::GameObject::Create(name);
            child->transform().SetParent(&screen->transform(), false);
        }
        controls = screen->AddComponent<DriveControlUI>();
        Frames(1);
    }
    void TearDown() override {
        // The store is closed before its folder is deleted, so that it no longer works on a file
        // that is going away.
        engine::StoredSettings::Close();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    // Height is fixed at 300 because these tests vary just the x position. isOverGui is derived
    // from the picked element, so the two cannot contradict each other.
    engine::Gesture Touch(float x, engine::GameObject* picked = nullptr) const {
        engine::Gesture g;
        g.position = engine::Vector2(x, 300);
        g.pickedUIElement = picked;
        g.isOverGui = picked != nullptr;
        return g;
    }
    std::filesystem::path dir;
    DriveControlUI* controls = nullptr;
};

// Steer type 0 is the wheel and 1 is tilt. The row at x 640 is the exact middle of the 1280 screen
// and does not brake, so the right half begins beyond it.
TEST_F(DriveControls, TouchingTheScreenBrakesOnTheRightHalfInWheelModeAnywhereInTiltMode) {
    struct Case {
        int steerType;
        float x;
        bool brakes;
    };
    for (Case c :
         {Case{0, 1000, true}, Case{0, 640, false}, Case{0, 100, false}, Case{1, 100, true}, Case{1, 1000, true}}) {
        controls->SteerType = c.steerType;
        // The gesture event is raised directly, so the controls' own subscription is tested
        // without simulated fingers.
        engine::TouchGestures::onTouchDown.Invoke(Touch(c.x));
        EXPECT_EQ(controls->BrakeInput, c.brakes) << "steer type " << c.steerType << " at x " << c.x;
        engine::TouchGestures::onTouchUp.Invoke(Touch(c.x));
        EXPECT_FALSE(controls->BrakeInput) << "lifting the finger releases the brake";
    }
    // A touch on a control is not a brake.
    controls->SteerType = 1;
    // Tilt mode is used here since a bare touch at any x in the table brakes in it; the refusal
    // can then come from nothing but the picked element.
    engine::TouchGestures::onTouchDown.Invoke(Touch(1000, controls->steerAreaUI.Get()));
    EXPECT_FALSE(controls->BrakeInput);
}

TEST_F(DriveControls, DraggingTheWheelSteersAndReleasingSpringsItBack) {
    engine::GameObject* wheel = controls->steerAreaUI.Get();
    ASSERT_NE(wheel, nullptr);
    engine::Gesture g = Touch(300, wheel);
    // The Began phase fixes the start of the drag at x 300. The later positions are measured from
    // there, not from the previous event.
    g.phase = engine::TouchPhase::Began;
    engine::TouchGestures::onOverUIElement.Invoke(g);
    g.phase = engine::TouchPhase::Moved;
    // Screen and reference resolution are both 1280 wide: 0.13 × 1280 px is full lock.
    g.position.x = 300 + 0.13f * 1280 / 2;
    engine::TouchGestures::onOverUIElement.Invoke(g);
    EXPECT_NEAR(controls->SteerInput, 0.5f, 1e-3f);
    EXPECT_NEAR(controls->currentSteerUIAngle, 45, 1e-2f);

    // 1000 px is far beyond the 166.4 px of full lock, so both the angle and the steer stop at
    // their limits.
    g.position.x = 300 + 1000;
    engine::TouchGestures::onOverUIElement.Invoke(g);
    EXPECT_EQ(controls->SteerInput, 1.0f);
    engine::TouchGestures::onUIElementTouchUp.Invoke(g);
    EXPECT_EQ(controls->SteerInput, 0.0f) << "the target is the centre at once";
    // 720 degrees per second: 90 degrees in 0.125 s, landing on 0.
    for (int i = 0; i < 6; ++i) controls->UpdateSteerUI(0.02f);
    // Six frames turn back 86.4 of the 90 degrees and leave 3.6. The seventh step of 14.4 is
    // longer than that, so it is cut and ends on exactly 0.
    EXPECT_NEAR(controls->currentSteerUIAngle, 90 - 6 * 14.4f, 1e-3f);
    controls->UpdateSteerUI(0.02f);
    EXPECT_EQ(controls->currentSteerUIAngle, 0);
}

TEST_F(DriveControls, TheAcceleratorPadDrivesWhileHeldAndTheInputConsumesIt) {
    engine::TouchGestures::onOverUIElement.Invoke(Touch(1000, controls->accUI.Get()));
    EXPECT_EQ(controls->AccelerateInput, 1.0f);
    // The pad's value has to be renewed by a new over-element event after a reset; without one the
    // throttle stays at 0.
    controls->ResetInputs();
    EXPECT_EQ(controls->AccelerateInput, 0.0f) << "not renewed in a frame, it is off";
    engine::TouchGestures::onOverUIElement.Invoke(Touch(1000, controls->brakeUI.Get()));
    EXPECT_TRUE(controls->BrakeInput) << "the brake pad brakes";
}

TEST_F(DriveControls, AutomaticThrottleLiftsWhileBraking) {
    MobileInput input(false);
    // The throttle checks below mean something only with automatic acceleration on, so a changed
    // default stops the test here.
    ASSERT_TRUE(input.autoAcc) << "the default settings";
    EXPECT_EQ(input.GetAccelerationInput(), 1.0f);
    // The brake is set on the controls and read back through the input, which finds them by
    // itself: nothing passes them to its constructor.
    controls->BrakeInput = true;
    EXPECT_EQ(input.GetAccelerationInput(), 0.0f);
    EXPECT_TRUE(input.GetBrakeInput());
    EXPECT_NEAR(input.GetSteerSensitive(), 10, 1e-4f) << "1.5 / 0.15";
}

TEST_F(DriveControls, OffMobileTheKeyboardSteersAndBrakes) {
    // The axes are defined before the key is injected, since GetAxis needs "Horizontal" to exist.
    InputManager::DefineDrivingAxes();
    MobileInput input(false);
    engine::InputSystem::Install();
    engine::Input::InjectKey("left", true);
    Frames(3);
    // Proves that the axis has moved; otherwise the comparison on the next line could pass as 0
    // against 0.
    ASSERT_LT(engine::Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_NEAR(input.GetSteerInput(), engine::Input::GetAxis("Horizontal"), 1e-6f);
    // A wheel value other than 0 takes precedence, even though the left key is still down and
    // pulls the other way.
    controls->SteerInput = 0.25f;
    EXPECT_EQ(input.GetSteerInput(), 0.25f) << "the held wheel wins";
    // Injected keys are shared input state, so the key is let go before another test runs.
    engine::Input::InjectKey("left", false);
}

TEST_F(DriveControls, BrokenStoredSettingsDriveWithTheDefaultsAndStayStored) {
    engine::StoredSettings::SetString("MobileInputKey", "{not json");
    const GameSettingConfig config = MobileInput::GetGameSettingsConfig();
    EXPECT_EQ(config.SteerType, 0);
    EXPECT_TRUE(config.AutoAcc);
    // Reading falls back to the defaults without writing them over the stored text.
    EXPECT_EQ(engine::StoredSettings::GetString("MobileInputKey"), "{not json");
}

} // namespace
