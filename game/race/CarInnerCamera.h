#pragma once
#include "game/race/BaseCamera.h"

#include "engine/core/Ref.h"

#include <memory>

namespace engine {
class Camera;
class GameObject;
class RenderTexture;
} // namespace engine

namespace DevAroridi {

class BaseCar;

// The in-car camera: the game camera rides at the driver's eye inside the player's car (whose
// body is hidden) and a mirror camera looking back draws into the in-race screen's mirror.
class CarInnerCamera : public BaseCamera {
public:
    static constexpr int MirrorWidth = 512;
    static constexpr int MirrorHeight = 160;
    static constexpr float EyeHeight = 1.2f; // above the car's centre of mass
    static constexpr float LookDown = 6.0f;  // degrees
    static constexpr int EffectLayer = 14;   // not drawn in the mirror

    explicit CarInnerCamera(engine::Camera* camera);

    void InitCamera();
    void Clear() override;
    // The mirror texture and camera are made once and reused by every later use.
    void InitMirrorRenderTexture();
    // Destroys the mirror camera (the camera manager goes).
    void Destroy();

    engine::Ref<engine::Camera> mCamera;
    std::shared_ptr<engine::RenderTexture> backMirorRenderTexture;
    engine::Ref<engine::Camera> backMirorCamera;

private:
    engine::Ref<BaseCar> car_; // the car the camera rides in
};

} // namespace DevAroridi
