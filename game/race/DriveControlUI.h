#pragma once
#include "game/data/GameSettingConfig.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
class Image;
struct Gesture;
} // namespace engine

namespace DevAroridi {

// The on-screen driving controls of the in-race screen: the steering wheel ("steerArea"), the
// accelerator ("acc") and brake ("brake") pads, and braking by touching the screen. The
// touch handlers set the inputs every frame while held; the input consumes and resets them.
class DriveControlUI : public engine::Component {
public:
    static engine::SingleInstance<DriveControlUI> Instance;
    static constexpr float transparentAlpha = 0.45f;
    static constexpr float MaxSteerUIAngle = 90.0f;
    static constexpr float SteerDragScale = MaxSteerUIAngle / 0.13f; // degrees per reference width
    static constexpr float restoreSpeed = MaxSteerUIAngle * 8;       // degrees per second

    float AccelerateInput = 0;
    float SteerInput = 0;
    bool BrakeInput = false;
    bool HandlBrakeInput = false;

    engine::Ref<engine::GameObject> accUI, brakeUI, steerAreaUI;
    engine::Ref<engine::Image> accUIImage, brakeUIImage, steerAreaUIImage;
    engine::Vector2 ReferenceResolution{1280, 720};
    float steerUIOrigPosX = 0;
    float currentSteerUIAngle = 0;
    int SteerType = 0;
    bool Inited = false;
    bool isTouchingDriveWheel = false;
    bool isTouchingAcc = false;
    bool isTouchingBrake = false;
    engine::Vector2 startTouchingDriverPos;

    void Awake() override { Instance = this; }
    void Start() override { Init(); }
    void LateUpdate() override { UpdateSteerUI(engine_deltaTime()); }

    void Init();
    void InitDrive(const GameSettingConfig& config);
    void ResetInputs();

    // The touch handlers (the touch-gesture library calls them each frame while they hold).
    void OnOverUIElement(const engine::Gesture& gesture);
    void OnUIElementTouchUp(const engine::Gesture& gesture);
    void OnTouchDown(const engine::Gesture& gesture);
    void OnTouchUp(const engine::Gesture& gesture);

    // The wheel's angle for a drag of dx (UI units) across a reference width, within ±90.
    static float WheelAngle(float dx, float referenceWidth);
    // Springs the drawn wheel back to the centre while it is not steered.
    void UpdateSteerUI(float deltaTime);
    void DrawSteerUI(float angle);

private:
    static float engine_deltaTime();
    static void SetAlpha(engine::Image* image, float alpha);
};

} // namespace DevAroridi
