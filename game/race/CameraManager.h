#pragma once
#include "game/data/CameraType.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <memory>

namespace engine {
class AudioListener;
class Camera;
} // namespace engine

namespace DevAroridi {

class BaseCamera;
class CarFollowCamera;
class CarInnerCamera;
class LookCarCamera;

// The one game camera and its controllers: the chase and in-car cameras of a race and the
// orbit camera of the garage. At most one controller is current and runs each frame.
// On the persistent object "CameraManager" made at start-up.
class CameraManager : public engine::Component {
public:
    static engine::SingleInstance<CameraManager> Instance;
    static constexpr int UILayer = 5;

    CameraManager();
    ~CameraManager() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Makes the controller of the type current (the one before is cleared first).
    void SetCarCamera(CameraType type);
    // The in-race camera button: chase <-> in-car; nothing with another camera.
    void SwithCarCamera();
    // true: the chase camera; false: the current controller is cleared and stays current.
    void FixFollowCamera(bool fixed);
    // No controller current (type None); the one before is cleared.
    void StopCamera();
    // Detaches the camera from the car it may ride in.
    void ResetCameraParent();
    engine::Camera* GetCamera() const;
    LookCarCamera* TheLookCarCamera() const { return lookCarCamera_.get(); }
    CarInnerCamera* TheCarInnerCamera() const { return carInnerCamera_.get(); }
    BaseCamera* CurrentController() const { return theCarCamera; }
    CameraType mCameraType = CameraType::None;

    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::AudioListener> mAudioListener;

private:
    std::unique_ptr<CarFollowCamera> carFollowCamera_;
    std::unique_ptr<CarInnerCamera> carInnerCamera_;
    std::unique_ptr<LookCarCamera> lookCarCamera_;
    BaseCamera* theCarCamera = nullptr;
};

} // namespace DevAroridi
