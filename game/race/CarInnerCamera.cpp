/*
 * Gives the in-car view by attaching the game camera to the player's car, together with a second
 * camera that looks backward and renders into a texture for the mirror image. InitCamera attaches
 * both and shows the mirror panel; Clear reverses this but keeps the mirror camera and texture for
 * the next use. Destroy finally releases those two.
 */
#include "game/race/CarInnerCamera.h"

#include "game/race/GameUI.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"

namespace DevAroridi {

using engine::Quaternion;
using engine::Vector3;

namespace {
// The mirror panel: the parent of the mirror image's parent.
engine::GameObject* MirrorPanel() {
    GameUI* ui = GameUI::Instance;
    engine::RawImage* image = ui ? ui->BackMirrorImgae() : nullptr;
    engine::Transform* parent = image ? image->transform().parent() : nullptr;
    parent = parent ? parent->parent() : nullptr;
    // Null when the UI, the image or either parent is missing; callers then leave the panel alone.
    return parent ? &parent->gameObject() : nullptr;
}
} // namespace

CarInnerCamera::CarInnerCamera(engine::Camera* camera) : mCamera(camera) {}

void CarInnerCamera::InitMirrorRenderTexture() {
    // Texture and camera are each made once and reused. The texture comes first because the new
    // camera takes it as its target.
    if (!backMirorRenderTexture) {
        backMirorRenderTexture = std::make_shared<engine::RenderTexture>(MirrorWidth, MirrorHeight, 1);
        if (GameUI* ui = GameUI::Instance)
            if (engine::RawImage* image = ui->BackMirrorImgae()) image->set_texture(backMirorRenderTexture);
    }
    if (!backMirorCamera) {
        engine::GameObject* go = engine::GameObject::Create("backMirorCamera");
        engine::DontDestroyOnLoad(go);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->set_fieldOfView(20);
        camera->set_targetTexture(backMirorRenderTexture);
        camera->set_farClipPlane(300);
        camera->set_cullingMask(camera->cullingMask() & ~(1 << EffectLayer));
        backMirorCamera = camera;
    }
    // Needed on every entry, since Clear switches the object off.
    backMirorCamera->gameObject().SetActive(true);
}

void CarInnerCamera::InitCamera() {
    CarManager* cars = CarManager::Instance;
    Car* car = cars ? cars->MyCar.Get() : nullptr;
    // Without a car or camera nothing has been changed yet, so the view stays as it was.
    if (!car || !mCamera) return;
    // Remembered so that Clear restores the mesh of this very car, even if the manager's MyCar has
    // changed by then.
    car_ = car;
    InitMirrorRenderTexture();
    engine::Rigidbody* body = car->GetRigidbody();
    const Vector3 eye = (body ? body->centerOfMass() : Vector3::zero) + Vector3(0, EyeHeight, 0);

    engine::Transform& cam = mCamera->transform();
    cam.SetParent(&car->transform(), false);
    cam.set_localPosition(eye);
    cam.set_localRotation(Quaternion::AngleAxis(LookDown, Vector3::right));

    engine::Transform& mirror = backMirorCamera->transform();
    mirror.SetParent(&car->transform(), false);
    mirror.set_localPosition(eye);
    // The half turn is applied outside the tilt, so the mirror looks back and tilts the same way
    // as the main view. Swapping the factors would reverse the tilt.
    mirror.set_localRotation(Quaternion::AngleAxis(180, Vector3::up) * Quaternion::AngleAxis(LookDown, Vector3::right));

    CarUtility::ShowOrHideCarMesh(car, true);
    if (engine::GameObject* panel = MirrorPanel()) panel->SetActive(true);
}

void CarInnerCamera::Clear() {
    // The car may be gone by now; the steps below do not depend on it.
    if (BaseCar* car = car_.Get()) CarUtility::ShowOrHideCarMesh(car, false);
    car_ = nullptr;
    if (mCamera) mCamera->transform().SetParent(nullptr, true);
    if (backMirorCamera) {
        // Detached like the main camera, so that it does not stay a child of the car and share its
        // fate.
        backMirorCamera->transform().SetParent(nullptr, true);
        backMirorCamera->gameObject().SetActive(false);
    }
    if (engine::GameObject* panel = MirrorPanel()) panel->SetActive(false);
}

void CarInnerCamera::Destroy() {
    // Destroys the whole object, not just its camera component. Both members are then emptied, so
    // a later InitCamera would build them anew.
    if (backMirorCamera) engine::Destroy(&backMirorCamera->gameObject());
    backMirorCamera = nullptr;
    backMirorRenderTexture.reset();
}

} // namespace DevAroridi
