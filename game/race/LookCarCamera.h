#pragma once
#include "game/garage/GarageOrbitCamera.h"
#include "game/race/BaseCamera.h"

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace DevAroridi {

// The orbit camera of the garage and the menus: it turns about a look-at point with swipes,
// zooms with pinches and pans its look-at point along z; it moves only when asked.
class LookCarCamera : public BaseCamera, public GarageOrbitCamera {
public:
    static constexpr float pinchSpeed = 10;
    static constexpr float minAngleCameraFloor = 1.4835298f; // 85 degrees from straight up
    static constexpr float MinFloorCos = 0.0871558f;         // cos 85 degrees

    explicit LookCarCamera(engine::Camera* camera);

    void InitCamera(const engine::Vector3& start, const engine::Vector3& lookAt, float heightOffset) override;
    void OnSwipe(const engine::Gesture& gesture) override;
    void OnPinch(const engine::Gesture& gesture) override;
    // The same with the pixel deltas and the screen size.
    void Swipe(float dx, float dy, float screenWidth, float screenHeight);
    void Pinch(float deltaPinch, float screenWidth);
    float SetLookAtHeightOffset(float height) override;
    void MoveLookAtOffset(float dx, float dz) override;
    engine::Vector3 GetLookAtPosition() const override { return LookAtPosition + LookAtOffset; }
    engine::Camera* GetCamera() const override;
    bool LockRotateCamera() const override { return lockRotate; }
    void set_LockRotateCamera(bool locked) override { lockRotate = locked; }
    bool EnableCameraAnimForUI() const override { return enabledCameraForMainUI; }
    void set_EnableCameraAnimForUI(bool enabled) override { enabledCameraForMainUI = enabled; }

    engine::Ref<engine::Camera> mCamera;
    float minLookDistance = 3;
    float maxLookDistance = 9;
    float currentLookDistance = 0;
    engine::Vector3 LookAtPosition;
    engine::Vector3 LookAtOffset;
    engine::Vector3 MaxLookAtOffset{0, 3, 3};
    bool lockRotate = false;
    bool enabledCameraForMainUI = false;
};

} // namespace DevAroridi
