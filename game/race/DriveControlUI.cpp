/*
 * Turns touches on the wheel, the pads and the bare screen into steering, throttle and brake
 * values, which stay set until a handler changes them or ResetInputs clears them. Init looks up
 * the widgets by name below this object and subscribes the gesture handlers, and InitDrive then
 * applies the player's settings. The drawn wheel angle is kept apart from the steering input, so
 * the input can drop to zero at once while LateUpdate turns the picture back gradually.
 */
#include "game/race/DriveControlUI.h"

#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

engine::SingleInstance<DriveControlUI> DriveControlUI::Instance;

float DriveControlUI::engine_deltaTime() { return engine::Time::deltaTime(); }

void DriveControlUI::SetAlpha(engine::Image* image, float alpha) {
    if (!image) return;
    engine::Color c = image->color();
    c.a = alpha;
    image->set_color(c);
}

void DriveControlUI::Init() {
    // Both Start and InitDrive come here, in either order. The flag keeps the handlers from being
    // subscribed twice.
    if (Inited) return;
    if (UIManager* ui = UIManager::Instance) ReferenceResolution = ui->ReferenceResolution();
    auto find = [this](const char* name, engine::Ref<engine::GameObject>& go, engine::Ref<engine::Image>& image) {
        go = UIManager::FindUIByName(name, &gameObject());
        // A missing widget leaves its references null. The code that uses them checks for that, so
        // a screen without one of the controls still works.
        image = go ? go->GetComponent<engine::Image>() : nullptr;
        SetAlpha(image.Get(), transparentAlpha);
    };
    find("acc", accUI, accUIImage);
    find("brake", brakeUI, brakeUIImage);
    find("steerArea", steerAreaUI, steerAreaUIImage);
    if (steerAreaUI) steerUIOrigPosX = steerAreaUI->transform().localPosition().x;
    engine::TouchGestures::onOverUIElement.Subscribe(this, [this](const engine::Gesture& g) { OnOverUIElement(g); });
    engine::TouchGestures::onUIElementTouchUp.Subscribe(this,
                                                        [this](const engine::Gesture& g) { OnUIElementTouchUp(g); });
    engine::TouchGestures::onTouchDown.Subscribe(this, [this](const engine::Gesture& g) { OnTouchDown(g); });
    engine::TouchGestures::onTouchUp.Subscribe(this, [this](const engine::Gesture& g) { OnTouchUp(g); });
    DrawSteerUI(0);
    Inited = true;
}

void DriveControlUI::InitDrive(const GameSettingConfig& config) {
    Init();
    SteerType = config.SteerType;
    const bool mobile = engine::Application::isMobilePlatform();
    // The wheel is hidden only on a mobile platform with a SteerType other than 0. Elsewhere it
    // stays visible whatever the setting.
    if (steerAreaUI) steerAreaUI->SetActive(!(mobile && SteerType != 0));
    if (accUI) accUI->SetActive(!config.AutoAcc);
}

void DriveControlUI::ResetInputs() {
    AccelerateInput = 0;
    SteerInput = 0;
    BrakeInput = false;
    HandlBrakeInput = false;
}

float DriveControlUI::WheelAngle(float dx, float referenceWidth) {
    if (referenceWidth <= 0) return 0;
    // Dragging 13% of the reference width gives full lock: with 1280 units, 166.4 units turn the
    // wheel 90 degrees and 83.2 units turn it 45. Longer drags are clamped.
    return engine::Mathf::Clamp(SteerDragScale * dx / referenceWidth, -MaxSteerUIAngle, MaxSteerUIAngle);
}

void DriveControlUI::OnOverUIElement(const engine::Gesture& gesture) {
    engine::GameObject* picked = gesture.pickedUIElement.Get();
    if (!picked) return;
    if (picked == steerAreaUI.Get()) {
        const engine::Vector2 pos = UtilityUI::GestrelPosToCorvelUIPos(gesture.position, ReferenceResolution);
        // The first contact only records where the drag starts, so the wheel does not jump to the
        // finger. The second condition covers a finger that slides onto the wheel after touching
        // down elsewhere.
        if (gesture.phase == engine::TouchPhase::Began || !isTouchingDriveWheel) {
            SetAlpha(steerAreaUIImage.Get(), 1);
            startTouchingDriverPos = pos;
            isTouchingDriveWheel = true;
            return;
        }
        currentSteerUIAngle = WheelAngle(pos.x - startTouchingDriverPos.x, ReferenceResolution.x);
        DrawSteerUI(currentSteerUIAngle);
        // Scales the angle to -1..1, so 45 degrees steers at 0.5.
        SteerInput = currentSteerUIAngle / MaxSteerUIAngle;
    } else if (picked == accUI.Get()) {
        // The pads drive while held: renewed every frame, consumed by the input.
        isTouchingAcc = true;
        SetAlpha(accUIImage.Get(), 1);
        AccelerateInput = 1;
    } else if (picked == brakeUI.Get()) {
        isTouchingBrake = true;
        SetAlpha(brakeUIImage.Get(), 1);
        BrakeInput = true;
    }
}

void DriveControlUI::OnUIElementTouchUp(const engine::Gesture& gesture) {
    engine::GameObject* picked = gesture.pickedUIElement.Get();
    if (!picked) return;
    if (picked == steerAreaUI.Get()) {
        isTouchingDriveWheel = false;
        // Only the input is zeroed. The drawn angle is kept, as UpdateSteerUI needs it to turn the
        // wheel back from where it was released.
        SteerInput = 0;
        SetAlpha(steerAreaUIImage.Get(), transparentAlpha);
    } else if (picked == accUI.Get()) {
        isTouchingAcc = false;
        SetAlpha(accUIImage.Get(), transparentAlpha);
    } else if (picked == brakeUI.Get()) {
        isTouchingBrake = false;
        SetAlpha(brakeUIImage.Get(), transparentAlpha);
    }
}

void DriveControlUI::OnTouchDown(const engine::Gesture& gesture) {
    if (gesture.pickedUIElement || gesture.isOverGui) return;
    // With SteerType 0 the left half of the screen does not brake: on a screen 1280 pixels wide, a
    // touch must be beyond x = 640.
    if (SteerType == 0 && gesture.position.x <= engine::Screen::width() * 0.5f) return;
    BrakeInput = true;
}

void DriveControlUI::OnTouchUp(const engine::Gesture& gesture) {
    if (gesture.pickedUIElement || gesture.isOverGui) return;
    BrakeInput = false;
}

void DriveControlUI::UpdateSteerUI(float deltaTime) {
    if (SteerType != 0 || SteerInput != 0 || currentSteerUIAngle == 0) return;
    // At 720 degrees per second, a 0.02 s frame turns the wheel back 14.4 degrees, and full lock
    // takes 0.125 s.
    const float step = restoreSpeed * deltaTime;
    // The last partial step snaps to zero. Subtracting a full step would overshoot and leave the
    // wheel swinging around the centre.
    if (std::fabs(currentSteerUIAngle) <= step) currentSteerUIAngle = 0;
    else currentSteerUIAngle -= step * (currentSteerUIAngle > 0 ? 1.0f : -1.0f);
    DrawSteerUI(currentSteerUIAngle);
}

void DriveControlUI::DrawSteerUI(float angle) {
    // A drag to the right gives a positive angle, which is drawn as a negative z rotation.
    if (steerAreaUI) steerAreaUI->transform().set_localRotation(engine::Quaternion::Euler(0, 0, -angle));
}

} // namespace DevAroridi
