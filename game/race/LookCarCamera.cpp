/*
 * Orbits a camera around a look-at point, which is a base position plus an offset. Swipes rotate
 * the camera about that point, pinches change the stored distance, and panning shifts the offset.
 * Pinching and panning both place the camera again from its forward direction and the stored
 * distance, so InitCamera has to run first to set them.
 */
#include "game/race/LookCarCamera.h"

#include "game/race/CameraManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"

#include <cmath>

namespace DevAroridi {

using engine::Vector3;

LookCarCamera::LookCarCamera(engine::Camera* camera) : mCamera(camera) {}

engine::Camera* LookCarCamera::GetCamera() const { return mCamera.Get(); }

void LookCarCamera::InitCamera(const Vector3& start, const Vector3& lookAt, float heightOffset) {
    if (!mCamera) return;
    engine::Transform& cam = mCamera->transform();
    // Detached with its world pose kept, so a former parent can no longer move the camera.
    cam.SetParent(nullptr, true);
    cam.set_position(start);
    LookAtPosition = lookAt;
    LookAtOffset = Vector3(0, heightOffset, 0);
    cam.LookAt(GetLookAtPosition());
    // The starting distance is not limited here: a camera placed 12 away stays there until the
    // first pinch brings it to 9 or less.
    currentLookDistance = (GetLookAtPosition() - start).magnitude();
    if (CameraManager* manager = CameraManager::Instance) manager->SetCarCamera(CameraType::lookCarCamera);
}

void LookCarCamera::OnSwipe(const engine::Gesture& gesture) {
    Swipe(gesture.deltaPosition.x, gesture.deltaPosition.y, static_cast<float>(engine::Screen::width()),
          static_cast<float>(engine::Screen::height()));
}

void LookCarCamera::OnPinch(const engine::Gesture& gesture) {
    Pinch(gesture.deltaPinch, static_cast<float>(engine::Screen::width()));
}

void LookCarCamera::Swipe(float dx, float dy, float screenWidth, float screenHeight) {
    if (lockRotate || !mCamera || screenWidth <= 0 || screenHeight <= 0) return;
    engine::Transform& cam = mCamera->transform();
    const Vector3 centre = GetLookAtPosition();
    // A swipe across the full width turns 180 degrees, so 480 pixels on a 1920 pixel screen turn
    // 45.
    cam.RotateAround(centre, Vector3::up, dx / screenWidth * 180.0f);
    // The pose is saved between yaw and pitch, so a refused pitch still leaves the sideways turn
    // in effect.
    const Vector3 yawedPosition = cam.position();
    const auto yawedRotation = cam.rotation();
    cam.RotateAround(centre, cam.right(), dy / screenHeight * 180.0f);
    // Never lower than 5 degrees above the look-at point's horizon: the pitch is refused.
    if (Vector3::Dot(-cam.forward(), Vector3::up) < MinFloorCos)
        cam.SetPositionAndRotation(yawedPosition, yawedRotation);
}

void LookCarCamera::Pinch(float deltaPinch, float screenWidth) {
    if (!mCamera || screenWidth <= 0) return;
    // Spreading the fingers moves closer: 192 pixels on a 1920 pixel width change the distance by
    // -1, say from 6 to 5.
    currentLookDistance = engine::Mathf::Clamp(currentLookDistance + deltaPinch / screenWidth * -pinchSpeed,
                                               minLookDistance, maxLookDistance);
    engine::Transform& cam = mCamera->transform();
    cam.set_position(GetLookAtPosition() - cam.forward() * currentLookDistance);
}

// Turns the camera where it stands and returns the previous height, so a caller can put it back
// later.
float LookCarCamera::SetLookAtHeightOffset(float height) {
    const float old = LookAtOffset.y;
    LookAtOffset = Vector3(0, height, 0);
    if (mCamera) mCamera->transform().LookAt(GetLookAtPosition());
    return old;
}

void LookCarCamera::MoveLookAtOffset(float dx, float dz) {
    // With the default limits x is held at 0 and z within -3 to 3, so z 2.5 moved by 1 stops at 3;
    // the height is untouched.
    LookAtOffset.x = engine::Mathf::Clamp(LookAtOffset.x + dx, -MaxLookAtOffset.x, MaxLookAtOffset.x);
    LookAtOffset.z = engine::Mathf::Clamp(LookAtOffset.z + dz, -MaxLookAtOffset.z, MaxLookAtOffset.z);
    if (!mCamera) return;
    engine::Transform& cam = mCamera->transform();
    cam.set_position(GetLookAtPosition() - cam.forward() * currentLookDistance);
}

} // namespace DevAroridi
