/*
 * Turns queued model and image pairs into render textures, one at a time, through a single camera
 * that is switched on for each shot. Callers enter through the static Render, which puts a request
 * in currentRenders and wakes the render space object. Update then starts one coroutine for the
 * front request, and isRendering holds back the next until that one has ended. The coroutine
 * removes its request as its last step, so the queue is never empty while a picture is under way
 * and Update cannot switch the object off beneath it. CreateInstance has to run first; without it
 * Render queues nothing.
 */
#include "game/garage/MeshToTextureGenerator.h"

#include "game/frame/LayerManager.h"
#include "game/frame/Utility.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace DevAroridi {

engine::SingleInstance<MeshToTextureGenerator> MeshToTextureGenerator::Instance;

MeshToTextureGenerator::~MeshToTextureGenerator() {}

void MeshToTextureGenerator::OnDestroy() {}

void MeshToTextureGenerator::CreateInstance() {
    // Both are checked, so a renderer whose space object is gone is built anew.
    if (Instance && RenderSpace) return;
    engine::GameObject* space = engine::GameObject::Create("RenderSpace");
    engine::DontDestroyOnLoad(space);
    space->transform().set_position(engine::Vector3(0, RenderSpaceHeight, 0));
    RenderSpace = space;
    Instance = space->AddComponent<MeshToTextureGenerator>();
}

// Runs at the first request, not at creation; haveInit makes later calls return at once, so the
// camera is built once and the queue is not cleared again.
void MeshToTextureGenerator::Init() {
    if (haveInit) return;
    engine::GameObject* cameraGo = engine::GameObject::Create("renderToTextureCameraGo");
    cameraGo->transform().SetParent(&transform(), false);
    // Part models are posed at z = -322, which is 678 units from the camera and well inside its
    // far plane of 2000.
    cameraGo->transform().set_localPosition(engine::Vector3(0, 0, -1000));
    cameraGo->transform().set_localRotation(engine::Quaternion::identity);
    auto* camera = cameraGo->AddDisabledComponent<engine::Camera>();
    camera->set_cullingMask(static_cast<int>(1u << LayerManager::RenderToTexture));
    camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
    // Zero alpha leaves the texture transparent around the model.
    camera->set_backgroundColor(engine::Color(0, 0, 0, 0));
    camera->set_farClipPlane(2000);
    camera->set_orthographic(true);
    cameraGo->SetActive(false);
    MeshToTextureCamera = camera;
    allCreatedRenderTexture.clear();
    currentRenders.clear();
    haveInit = true;
}

void MeshToTextureGenerator::RenderGameObjectToTexture(engine::RawImage* image, engine::GameObject* model,
                                                       bool autoDestroy) {
    Init();
    if (model) {
        // The caller's pose, relative to its former parent, now holds in the render space.
        engine::Transform& t = model->transform();
        const engine::Vector3 position = t.localPosition();
        const engine::Quaternion rotation = t.localRotation();
        // Reparenting without keeping the world pose, then writing the saved values back, makes
        // the old local numbers count from the render space instead.
        t.SetParent(&transform(), false);
        t.set_localPosition(position);
        t.set_localRotation(rotation);
    }
    // Update stops running once it has found the queue empty, so each new request has to wake the
    // object again.
    gameObject().SetActive(true);
    currentRenders.push_back({image, model, autoDestroy});
    if (image) image->gameObject().SetActive(false);
    if (model) model->SetActive(false);
}

void MeshToTextureGenerator::Update() {
    if (!haveInit) return;
    if (currentRenders.empty()) {
        gameObject().SetActive(false);
        return;
    }
    if (!isRendering) StartCoroutine(waitRenderFinish(currentRenders.front()));
}

engine::Routine MeshToTextureGenerator::waitRenderFinish(RenderMeshToTextureData request) {
    isRendering = true;
    engine::GameObject* model = request.GO.Get();
    if (model) {
        model->SetActive(true);
        Utility::SetGameObjectAndChildrenLayer(model, LayerManager::RenderToTexture);
    }
    engine::Camera* camera = MeshToTextureCamera.Get();
    std::shared_ptr<engine::RenderTexture> target;
    // An image that is gone gets no picture, and the camera must not draw into another one.
    if (engine::RawImage* image = request.rawImage.Get(); image && camera) {
        engine::Vector2 size;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&image->transform())) size = rect->rect().size();
        target = CreateRenderTexture(size);
        camera->set_targetTexture(target);
        // An orthographic size is half the visible height, so an image 50 units high gets 25 and
        // one world unit covers one canvas unit.
        camera->set_orthographicSize(size.y * 0.5f);
        camera->gameObject().SetActive(true);
    }
    // Model and image can be destroyed during this wait, which is why both are fetched again from
    // their references afterwards.
    co_await engine::WaitForEndOfFrame();

    if (camera && target) camera->Render();
    if (engine::GameObject* m = request.GO.Get()) {
        m->SetActive(false);
        if (request.autoDestroy) engine::Destroy(m);
    }
    if (camera) {
        // The camera is shared by every picture, so it lets go of this target before the next
        // request.
        camera->set_targetTexture(nullptr);
        camera->gameObject().SetActive(false);
    }
    if (engine::RawImage* image = request.rawImage.Get(); image && target) {
        image->set_texture(target);
        image->gameObject().SetActive(true);
    }
    isRendering = false;
    if (!currentRenders.empty()) currentRenders.pop_front();
}

std::shared_ptr<engine::RenderTexture> MeshToTextureGenerator::CreateRenderTexture(const engine::Vector2& uiSize) {
    // The cast drops fractions: an image of 100 × 51 gives 80 × 40, since 51 × 0.8 is 40.8. A size
    // of zero is raised to one pixel.
    const int width = std::max(1, static_cast<int>(uiSize.x * TextureScale));
    const int height = std::max(1, static_cast<int>(uiSize.y * TextureScale));
    auto texture = std::make_shared<engine::RenderTexture>(width, height, 16, engine::RenderTextureFormat::ARGB32);
    allCreatedRenderTexture.push_back(texture);
    return texture;
}

void MeshToTextureGenerator::ClearTexture() {
    for (const auto& texture : allCreatedRenderTexture)
        if (texture) texture->Release();
    allCreatedRenderTexture.clear();
}

void MeshToTextureGenerator::DestroyRenderTexture(const std::shared_ptr<engine::RenderTexture>& texture) {
    if (!texture) return;
    // Taken off the record before the release, so that a later ClearTexture does not release it a
    // second time.
    std::erase(allCreatedRenderTexture, texture);
    texture->Release();
}

std::shared_ptr<engine::RenderTexture> MeshToTextureGenerator::ImageRenderTexture(const engine::RawImage* image) {
    // An image that is null or shows an ordinary texture gives null, which Release accepts and
    // ignores.
    return image ? std::dynamic_pointer_cast<engine::RenderTexture>(image->texture()) : nullptr;
}

void MeshToTextureGenerator::Render(engine::RawImage* image, engine::GameObject* model, bool autoDestroy) {
    if (Instance) {
        Instance->RenderGameObjectToTexture(image, model, autoDestroy);
        return;
    }
    if (model && autoDestroy) engine::Destroy(model);
}

void MeshToTextureGenerator::Release(const std::shared_ptr<engine::RenderTexture>& texture) {
    if (Instance) Instance->DestroyRenderTexture(texture);
    else if (texture) texture->Release();
}

} // namespace DevAroridi
