/*
 * Sets up the game's camera object and hands the single engine camera from one controller to
 * another. Awake builds the three controllers around that camera; SetCarCamera then picks which of
 * them Update runs each frame. Controllers move the camera by different means, so each switch
 * clears the old one before the new one starts.
 */
#include "game/race/CameraManager.h"

#include "game/race/CarFollowCamera.h"
#include "game/race/CarInnerCamera.h"
#include "game/race/LookCarCamera.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"

namespace DevAroridi {

engine::SingleInstance<CameraManager> CameraManager::Instance;

// Defined here, where the controller types are complete: the unique_ptr members cannot destroy a
// type that is only forward declared in the header.
CameraManager::CameraManager() = default;
CameraManager::~CameraManager() = default;

void CameraManager::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    Instance = this;
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) camera = gameObject().AddComponent<engine::Camera>();
    // Clears just bit 5 of the mask, so this camera skips the UI layer and keeps its others.
    camera->set_cullingMask(camera->cullingMask() & ~(1 << UILayer));
    camera->set_backgroundColor(engine::Color(0, 0, 0, 1));
    mCamera = camera;
    engine::AudioListener* listener = GetComponent<engine::AudioListener>();
    mAudioListener = listener ? listener : gameObject().AddComponent<engine::AudioListener>();
    carFollowCamera_ = std::make_unique<CarFollowCamera>(4.6f, 3.0f, 6.0f, camera);
    carInnerCamera_ = std::make_unique<CarInnerCamera>(camera);
    lookCarCamera_ = std::make_unique<LookCarCamera>(camera);
    GarageOrbitCamera::Register(lookCarCamera_.get());
}

engine::Camera* CameraManager::GetCamera() const { return mCamera.Get(); }

void CameraManager::Update() {
    if (theCarCamera) theCarCamera->Update();
}

void CameraManager::OnDestroy() {
    // The in-car controller also made a mirror camera object of its own, which must be destroyed
    // separately. The pointer is null if Awake never ran.
    if (carInnerCamera_) carInnerCamera_->Destroy();
}

void CameraManager::SetCarCamera(CameraType type) {
    mCameraType = type;
    // Must come before InitCamera: clearing the in-car controller detaches the camera, which would
    // undo a new attachment when the same type is chosen again.
    if (theCarCamera) theCarCamera->Clear();
    switch (type) {
    case CameraType::lookCarCamera: theCarCamera = lookCarCamera_.get(); break;
    case CameraType::InCarCamera:
        carInnerCamera_->InitCamera();
        theCarCamera = carInnerCamera_.get();
        break;
    case CameraType::FixedFollowCamera:
        carFollowCamera_->InitCamera();
        theCarCamera = carFollowCamera_.get();
        break;
    default: // no controller for these; the cleared one stays current
        break;
    }
}

void CameraManager::SwithCarCamera() {
    if (mCameraType == CameraType::FixedFollowCamera) SetCarCamera(CameraType::InCarCamera);
    else if (mCameraType == CameraType::InCarCamera) SetCarCamera(CameraType::FixedFollowCamera);
}

void CameraManager::FixFollowCamera(bool fixed) {
    if (fixed) {
        SetCarCamera(CameraType::FixedFollowCamera);
        return;
    }
    // The type changes but theCarCamera does not, so Update keeps running the cleared controller.
    mCameraType = CameraType::SpringFollowCamera;
    if (theCarCamera) theCarCamera->Clear();
}

void CameraManager::StopCamera() {
    mCameraType = CameraType::None;
    if (theCarCamera) theCarCamera->Clear();
    theCarCamera = nullptr;
}

void CameraManager::ResetCameraParent() {
    if (mCamera) mCamera->transform().SetParent(nullptr, true);
}

} // namespace DevAroridi
