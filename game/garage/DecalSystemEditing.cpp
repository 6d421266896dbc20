// The decal editor's operations on the decal system: they act on the show car that Init
// prepared in editor mode, and every change rebuilds the decal's mesh at once.
#include "game/garage/DecalSystem.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/garage/DecalPaintUI.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Length by which the drag ray's start is pulled back against the view direction, so that it
// begins far in front of the body and strikes the near side instead of starting inside the car.
constexpr float kFarAway = 10000.0f;

// Null when the mesh object is gone or carries no renderer, so callers test the result before
// touching the highlight.
engine::Material* DecalMaterialOf(const EditorDecal& decal) {
    engine::GameObject* go = decal.DecalMeshObject.Get();
    auto* renderer = go ? go->GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer ? renderer->material().get() : nullptr;
}

// The camera's orientation relative to the car: a decal projected straight along the view.
Quaternion ViewRotationOnCar(const engine::Transform& car, const engine::Camera& camera) {
    // Cancelling the car's own rotation keeps the decal in place when the car turns: with the car
    // at 30 degrees of yaw and the camera at 50, the stored yaw is 20.
    return Quaternion::Inverse(car.rotation()) * camera.transform().rotation();
}

} // namespace

void DecalSystem::LockCamera(bool locked) const {
    if (GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera()) camera->set_LockRotateCamera(locked);
}

std::shared_ptr<EditorDecal> DecalSystem::AddDecal(int groupIndex, int pictureIndex) {
    BaseCar* car = currentCar.Get();
    engine::Camera* camera = theCamera.Get();
    if (!car || !camera) return nullptr;
    const auto& groups = ConfigFileManager::Instance().GetDecalGroups();
    if (groupIndex < 0 || static_cast<size_t>(groupIndex) >= groups.size() || pictureIndex < 0 ||
        static_cast<size_t>(pictureIndex) >= groups[static_cast<size_t>(groupIndex)].DecalList.size()) {
        engine::Log::Warning("No decal picture " + std::to_string(pictureIndex) + " in group " +
                             std::to_string(groupIndex));
        return nullptr;
    }
    engine::RaycastHit hit;
    if (!GetRayCastHitCar(hit, camera->transform().position(), camera->transform().forward())) return nullptr;

    engine::Transform& t = car->transform();
    // Constructing a decal also creates a scene object, so it happens only after the checks that
    // return null have passed.
    auto decal = std::make_shared<EditorDecal>();
    decal->PaintPosition = t.InverseTransformPoint(hit.point);
    decal->DecalRot = ViewRotationOnCar(t, *camera);
    decal->DecalGroupIndex = groupIndex;
    decal->DecalIndex = pictureIndex;
    decal->PaintDecalByPart = false;
    const float aspect = DecalUtility::GetDecalApsect(groupIndex, pictureIndex);
    // The longer side keeps its default of 1 and the other follows: aspect 2 gives 1 by 0.5,
    // aspect 0.5 gives 0.5 by 1.
    if (aspect > 1) decal->SizeY = decal->SizeX / aspect;
    else decal->SizeX = aspect * decal->SizeY;
    decal->PaintPointMeshCollider = hit.collider;
    // SetPaint looks up the decal's group to decide what it may take, so DecalGroupIndex has to be
    // set before this.
    if (LastSelectPaint) decal->SetPaint(CarUtility::CopyCarPaint(*LastSelectPaint));

    EditorDecalList.push_back(decal);
    UpdateDecalMesh(*decal);
    UpdateDecalRenderQueue(*decal);
    // Select sets currentDecalOKPosition to the decal's own position, so it must run before the
    // assignment below or it would overwrite the orbit point.
    Select(decal);
    // Until it is selected again, orbiting keeps the new decal where the view meets the car.
    if (GarageOrbitCamera* orbit = GarageOrbitCamera::TheLookCarCamera())
        currentDecalOKPosition = t.InverseTransformPoint(orbit->GetLookAtPosition());
    return decal;
}

void DecalSystem::ChangeDecalTexture(int groupIndex, int pictureIndex) {
    if (!currentDecal) return;
    currentDecal->DecalGroupIndex = groupIndex;
    currentDecal->DecalIndex = pictureIndex;
    UpdateDecalMesh(*currentDecal);
}

// The old highlight is cleared before the new one is set, which also works when the same decal is
// selected again. A null argument stops after the clearing and leaves currentDecal set, so callers
// that want no selection reset it themselves.
void DecalSystem::Select(const std::shared_ptr<EditorDecal>& decal) {
    if (currentDecal)
        if (engine::Material* m = DecalMaterialOf(*currentDecal)) m->SetFloat("_IsSelected", 0);
    if (!decal) return;
    currentDecal = decal;
    if (engine::Material* m = DecalMaterialOf(*decal)) {
        if (ResourcesManager::Instance)
            m->SetTexture("_SelectTex", std::dynamic_pointer_cast<engine::Texture>(
                                            ResourcesManager::Instance->LoadDecalTexture("selectDecal")));
        m->SetFloat("_IsSelected", 1);
    }
    // UpdateDecalLookDir aims its ray at this point in car space.
    currentDecalOKPosition = decal->PaintPosition;
    if (DecalPaintUI::Instance) DecalPaintUI::Instance->OnSelectDecal(*decal);
}

// Casts one ray at the car, then moves the hit point into the space of one decal after another and
// compares it with that decal's half sizes.
std::shared_ptr<EditorDecal> DecalSystem::GetTouchDecal(const Vector3& direction) const {
    BaseCar* car = currentCar.Get();
    engine::Camera* camera = theCamera.Get();
    if (!car || !camera) return nullptr;
    engine::RaycastHit hit;
    if (!GetRayCastHitCar(hit, camera->transform().position(), direction)) return nullptr;
    const engine::Transform& t = car->transform();
    const Vector3 h = t.InverseTransformPoint(hit.point);
    const Vector3 ld = t.InverseTransformDirection(direction);
    std::shared_ptr<EditorDecal> found;
    for (const auto& decal : EditorDecalList) {
        const Quaternion R = decal->GetDecalRotWithAngle();
        const Vector3 p = Quaternion::Inverse(R) * (h - decal->PaintPosition);
        const float hx = decal->SizeX * 0.5f;
        const float hy = decal->SizeY * 0.5f;
        // A decal of 1 by 0.5 accepts x within 0.5, y within 0.25 and depth within 0.5, the larger
        // half; the depth limit rejects surfaces far along the projection. The dot product rejects
        // decals projected against the ray, such as one on the far side of a thin part.
        if (std::fabs(p.x) < hx && std::fabs(p.y) < hy && std::fabs(p.z) < std::max(hx, hy) &&
            Vector3::Dot(ld, R * Vector3::forward) > 0)
            found = decal; // later decals draw on top
    }
    return found;
}

void DecalSystem::OnTouchDecalStart(const Vector3& direction) { touchStartDecal = GetTouchDecal(direction); }

// Selects only when press and release find the same decal; a release elsewhere leaves the
// selection as it was.
void DecalSystem::OnTouchDecalUp(const Vector3& direction) {
    std::shared_ptr<EditorDecal> decal = GetTouchDecal(direction);
    if (decal && decal == touchStartDecal) Select(decal);
}

// Picks the drag's mode from what lies under its start: the selected decal is moved, another spot
// on the car pans the camera, and off the car neither flag is set and the camera's rotation stays
// unlocked.
void DecalSystem::OnDragDecalStart(const Vector3& direction) {
    if (currentDecal && GetTouchDecal(direction) == currentDecal) {
        isDragingObject = true;
        LockCamera(true);
        return;
    }
    engine::Camera* camera = theCamera.Get();
    engine::RaycastHit hit;
    if (camera && GetRayCastHitCar(hit, camera->transform().position(), direction)) {
        isDragingCamera = true;
        LockCamera(true);
    }
}

void DecalSystem::OnDragDecal(const Vector3&, const Vector3& move) {
    BaseCar* car = currentCar.Get();
    engine::Camera* camera = theCamera.Get();
    if (!car || !camera) return;
    // The floor of 1 keeps the divisions below defined for a screen of zero size. A move.x of 100
    // on a width of 1000 becomes 100 * 5 / 1000 = 0.5.
    const float width = static_cast<float>(std::max(1, engine::Screen::width()));
    const float height = static_cast<float>(std::max(1, engine::Screen::height()));
    const float dx = move.x * DragFactor / width;
    const float dy = move.y * DragFactor / height;
    const engine::Transform& t = car->transform();
    const engine::Transform& view = camera->transform();

    if (isDragingObject) {
        if (!currentDecal) return;
        // The offset is turned from view axes into world axes and added to the decal's world
        // position, so the decal follows the screen movement however the car stands.
        const Vector3 moved = t.TransformPoint(currentDecal->PaintPosition) + view.TransformVector(Vector3(dx, dy, 0));
        const Vector3 f = view.forward();
        engine::RaycastHit hit;
        // A ray that misses the car leaves the decal at its last good place.
        if (!GetRayCastHitCar(hit, moved - f * kFarAway, f)) return;
        currentDecal->PaintPosition = t.InverseTransformPoint(hit.point);
        currentDecal->DecalRot = ViewRotationOnCar(t, *camera);
        // The drag may have crossed onto another part, so the collider is replaced before the mesh
        // is rebuilt from it.
        currentDecal->PaintPointMeshCollider = hit.collider;
        UpdateDecalMesh(*currentDecal);
        return;
    }
    // Reached by pans and by drags that began off the car, so the current decal is aimed afresh
    // while the view changes. It uses the camera as it stands before this call's offset.
    UpdateDecalLookDir();
    if (isDragingCamera) {
        // Vertical movement enters as view depth and only the world x and z of the result are
        // passed on, so the pan stays level.
        const Vector3 v = view.TransformVector(Vector3(dx, 0, dy));
        if (GarageOrbitCamera* orbit = GarageOrbitCamera::TheLookCarCamera()) orbit->MoveLookAtOffset(v.x, v.z);
    }
}

void DecalSystem::OnDragDecalEnd(const Vector3&) {
    if (isDragingObject) {
        // Selecting again moves currentDecalOKPosition to where the decal was dropped; otherwise
        // the next UpdateDecalLookDir would aim at the old anchor and pull the decal back.
        Select(currentDecal);
        isDragingObject = false;
    }
    isDragingCamera = false;
    LockCamera(false);
}

void DecalSystem::UpdateDecalLookDir() {
    BaseCar* car = currentCar.Get();
    engine::Camera* camera = theCamera.Get();
    if (!currentDecal || !car || !camera) return;
    const engine::Transform& t = car->transform();
    const Vector3 from = camera->transform().position();
    const Vector3 anchor = t.TransformPoint(currentDecalOKPosition);
    engine::RaycastHit hit;
    // The anchor itself is not changed, so repeated calls aim at the same point of the car and do
    // not drift. On a miss the position stays, but the decal still turns to the view below.
    if (GetRayCastHitCar(hit, from, anchor - from)) {
        currentDecal->PaintPosition = t.InverseTransformPoint(hit.point);
        currentDecal->PaintPointMeshCollider = hit.collider;
    }
    currentDecal->DecalRot = ViewRotationOnCar(t, *camera);
    UpdateDecalMesh(*currentDecal);
}

void DecalSystem::ScaleDecal(float dx, float dy) {
    if (!currentDecal) return;
    currentDecal->SizeX += dx;
    currentDecal->SizeY += dy;
    UpdateDecalMesh(*currentDecal);
}

void DecalSystem::RotateDecal(float dx, float) {
    if (!currentDecal) return;
    // Degrees add up over calls; a dx of 0.25 turns the picture by 120.
    currentDecal->Angle += dx * 480;
    UpdateDecalMesh(*currentDecal);
}

// LastSelectPaint keeps the full choice for the next added decal, even if this decal's group takes
// only the metallic value. The material therefore gets Paint(), the accepted result, not the
// argument; the shape is unchanged, so no mesh is rebuilt.
void DecalSystem::SetCurrentDecalPaint(const CarPaint& paint) {
    if (!currentDecal) return;
    currentDecal->SetPaint(paint);
    LastSelectPaint = paint;
    UpdatedecalPaint(currentDecal->DecalMeshObject.Get(), currentDecal->Paint());
}

void DecalSystem::SwitchDecalByParts() {
    if (!currentDecal) return;
    currentDecal->PaintDecalByPart = !currentDecal->PaintDecalByPart;
    UpdateDecalMesh(*currentDecal);
}

void DecalSystem::DoneCurrentDecal() {
    if (!currentDecal) return;
    // Must come before the reset, because Select finds the highlight to clear through
    // currentDecal.
    Select(nullptr);
    currentDecal.reset();
}

void DecalSystem::DeleteCurrentDecal() {
    if (!currentDecal) return;
    auto it = std::find(EditorDecalList.begin(), EditorDecalList.end(), currentDecal);
    if (it != EditorDecalList.end()) EditorDecalList.erase(it);
    if (currentDecal->DecalMeshObject) engine::Destroy(currentDecal->DecalMeshObject.Get());
    // Erasing moves the later decals down one place in the list, so the render queues of those
    // left are updated.
    for (const auto& decal : EditorDecalList) UpdateDecalRenderQueue(*decal);
    Select(nullptr);
    currentDecal.reset();
    // A negative number means the decal is no longer in the list; dropping the pointer keeps a
    // later release from comparing against it.
    if (touchStartDecal && GetDecalNumber(*touchStartDecal) < 0) touchStartDecal.reset();
}

void DecalSystem::DeleteAllDecals() {
    for (const auto& decal : EditorDecalList)
        if (decal->DecalMeshObject) engine::Destroy(decal->DecalMeshObject.Get());
    EditorDecalList.clear();
    touchStartDecal.reset();
    if (currentDecal) {
        Select(nullptr);
        currentDecal.reset();
    }
}

} // namespace DevAroridi
