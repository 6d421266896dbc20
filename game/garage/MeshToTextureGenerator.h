#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector2.h"

#include <deque>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class RawImage;
class RenderTexture;
} // namespace engine

namespace DevAroridi {

// One picture to take: the model, the image that receives it, and whether the model goes after.
struct RenderMeshToTextureData {
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::GameObject> GO;
    bool autoDestroy = true;
};

// Draws posed 3D models into UI images, one model a frame. A screen poses a model in canvas
// units (one world unit per canvas unit of the image), hands it over with its image, and later
// finds a render texture in the image; the model is destroyed once photographed. The renderer
// lives on the persistent object "RenderSpace", far below the world, with an orthographic camera
// that sees only the render layer; its object is active only while pictures wait.
//
// The camera draws explicitly once per picture (its component stays disabled, so a frame pass
// that draws every camera does not draw it a second time).
class MeshToTextureGenerator : public engine::Component {
public:
    static engine::SingleInstance<MeshToTextureGenerator> Instance;
    static inline engine::Ref<engine::GameObject> RenderSpace;
    static constexpr float RenderSpaceHeight = -500.0f;
    static constexpr float TextureScale = 0.8f; // texture pixels per canvas unit of the image

    bool haveInit = false;
    engine::Ref<engine::Camera> MeshToTextureCamera;
    // Every texture made and not yet released.
    std::vector<std::shared_ptr<engine::RenderTexture>> allCreatedRenderTexture;
    // The queue, served from the front.
    std::deque<RenderMeshToTextureData> currentRenders;
    bool isRendering = false;

    // Makes "RenderSpace" with the renderer once per run (again after a restart destroyed it).
    static void CreateInstance();
    void Init();
    // Queues a picture of `model` for `image`; both stay hidden until the picture is ready.
    void RenderGameObjectToTexture(engine::RawImage* image, engine::GameObject* model, bool autoDestroy);
    // (int)(w × 0.8) × (int)(h × 0.8) pixels (at least 1 × 1), 16-bit depth, ARGB; recorded.
    std::shared_ptr<engine::RenderTexture> CreateRenderTexture(const engine::Vector2& uiSize);
    // Releases every recorded texture and empties the record.
    void ClearTexture();
    // Forgets the texture when recorded and releases it in any case.
    void DestroyRenderTexture(const std::shared_ptr<engine::RenderTexture>& texture);
    // The texture an image shows, when it is a render texture (what the screens release).
    static std::shared_ptr<engine::RenderTexture> ImageRenderTexture(const engine::RawImage* image);

    // Queues on the renderer when there is one; otherwise the model is destroyed and the image
    // stays empty (a screen built without the UI root).
    static void Render(engine::RawImage* image, engine::GameObject* model, bool autoDestroy);
    // Releases through the renderer when there is one, else directly.
    static void Release(const std::shared_ptr<engine::RenderTexture>& texture);

    void Awake() override { Instance = this; }
    void Update() override;
    void OnDestroy() override;
    ~MeshToTextureGenerator() override;

private:
    engine::Routine waitRenderFinish(RenderMeshToTextureData request);
};

} // namespace DevAroridi
