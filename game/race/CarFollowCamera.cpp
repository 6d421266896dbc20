/*
 * Computes the chase view afresh each frame from the player's car. Update takes a heading from the
 * wheels, adds the lead from YawLead and lets Pose turn both into a position and rotation, written
 * to the camera without smoothing. InitCamera must run first, since it builds the tilt that Update
 * uses.
 */
#include "game/race/CarFollowCamera.h"

#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace DevAroridi {

using engine::Quaternion;
using engine::Vector3;

CarFollowCamera::CarFollowCamera(float distance, float angleSpeed, float groundAngle, engine::Camera* camera)
    : mCamera(camera), followDistance(distance), followAngleSpeed(angleSpeed), GroundAngle(groundAngle) {}

void CarFollowCamera::InitCamera() {
    followAngleRot = Quaternion::AngleAxis(GroundAngle, Vector3::right);
    // Places the camera at once, so the switch does not show a frame from the old pose.
    Update();
}

float CarFollowCamera::YawLead(const Vector3& velocity, const Vector3& carRight) {
    // Below 1 m/s there is no lead. At 30 m/s to the right it is 30 / 60 * 6 = 3 degrees.
    if (velocity.magnitude() < 1.0f) return 0;
    // Clamped both ways: a spin to the left must not swing the camera round without bound.
    return engine::Mathf::Clamp(Vector3::Dot(velocity, carRight) / YawLeadFullSpeed * MaxYawLead, -MaxYawLead,
                                MaxYawLead);
}

void CarFollowCamera::Pose(const Vector3& carPosition, const Vector3& chassisForward, float yawLead,
                           const Quaternion& tilt, float height, float distance, Vector3& position,
                           Quaternion& rotation) {
    // The order matters: heading first, then the lead about the car's own up axis, then the tilt
    // about the turned right axis. Backing off along the view keeps the point at the given height
    // above the car in the centre. For a level car at the origin facing +z, tilt 6, height 1 and
    // distance 5 give about (0, 1.52, -4.97).
    rotation = Quaternion::LookRotation(chassisForward) * Quaternion::AngleAxis(yawLead, Vector3::up) * tilt;
    position = carPosition + Vector3(0, height, 0) - (rotation * Vector3::forward) * distance;
}

void CarFollowCamera::Update() {
    CarManager* cars = CarManager::Instance;
    Car* car = cars ? cars->MyCar.Get() : nullptr;
    if (!car || !mCamera) return;
    const auto& wheels = car->GetCarWheelMeshs();
    Vector3 forward = car->transform().forward();
    // Wheels 0 and 1 must be the front pair. A missing wheel or coinciding axles leaves the body's
    // own forward.
    if (wheels.size() >= 4 && wheels[0] && wheels[1] && wheels[2] && wheels[3]) {
        const Vector3 front = (wheels[0]->transform().position() + wheels[1]->transform().position()) * 0.5f;
        const Vector3 rear = (wheels[2]->transform().position() + wheels[3]->transform().position()) * 0.5f;
        if ((front - rear).magnitude() > 1e-4f) forward = (front - rear).normalized();
    }
    Vector3 position;
    Quaternion rotation;
    Pose(car->transform().position(), forward, YawLead(car->Velocity(), car->transform().right()), followAngleRot,
         car->CarConfig.CarCameraHeightOffset, car->CarConfig.CarCameraFollowDistance, position, rotation);
    mCamera->transform().SetPositionAndRotation(position, rotation);
}

} // namespace DevAroridi
