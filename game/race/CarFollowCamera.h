#pragma once
#include "game/race/BaseCamera.h"

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace DevAroridi {

class BaseCar;

// The chase camera: placed rigidly behind and above the player's car each frame, tilted down
// and turned a little toward the car's sideways motion.
class CarFollowCamera : public BaseCamera {
public:
    static constexpr float MaxYawLead = 6.0f;        // degrees
    static constexpr float YawLeadFullSpeed = 60.0f; // m/s sideways for the full lead

    CarFollowCamera(float followDistance, float followAngleSpeed, float groundAngle, engine::Camera* camera);

    void InitCamera();
    void Update() override;

    // The lead (degrees) toward the sideways speed; symmetric, at most 6 degrees either way.
    static float YawLead(const engine::Vector3& velocity, const engine::Vector3& carRight);
    // The camera's pose behind a car.
    static void Pose(const engine::Vector3& carPosition, const engine::Vector3& chassisForward, float yawLead,
                     const engine::Quaternion& tilt, float height, float distance, engine::Vector3& position,
                     engine::Quaternion& rotation);

    engine::Ref<engine::Camera> mCamera;
    float followDistance = 4.6f; // not used: the car's record gives the distance
    engine::Quaternion followAngleRot;
    float followAngleSpeed = 3;
    float GroundAngle = 6;
    float CarCameraHeightOffset = 0; // not used: the car's record gives the height
};

} // namespace DevAroridi
