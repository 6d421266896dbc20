#pragma once
#include <cstdint>
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A view of the scene. View space is the camera's own frame without scale, left-handed and
// looking along +z (see Matrix4x4::Perspective). Viewport points run (0, 0) at the lower left of
// the camera's rect to (1, 1) at its upper right; screen points are pixels of the target (the
// screen, or targetTexture), from the lower left; the z of both is the distance in front of the
// camera along its forward, in world units (negative behind it).
class Camera : public Component {
public:
    float fieldOfView() const { return fieldOfView_; } // vertical, degrees
    void set_fieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void set_nearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void set_farClipPlane(float d) { far_ = d; }
    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool on) { orthographic_ = on; }
    // Half the view's height in world units, for orthographic cameras.
    float orthographicSize() const { return orthographicSize_; }
    void set_orthographicSize(float s) { orthographicSize_ = s; }

    // Width over height: the pixel rect's unless set; ResetAspect goes back to following it.
    float aspect() const;
    void set_aspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }

    // The part of the target drawn into, as fractions of it (clamped to 0..1).
    Rect rect() const { return rect_; }
    void set_rect(const Rect& r);
    Rect pixelRect() const;
    void set_pixelRect(const Rect& r);
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    // Cameras draw in rising depth order.
    float depth() const { return depth_; }
    void set_depth(float d) { depth_ = d; }
    // Layers drawn (bit n for layer n).
    int cullingMask() const { return cullingMask_; }
    void set_cullingMask(int mask) { cullingMask_ = mask; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void set_clearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color backgroundColor() const { return backgroundColor_; }
    void set_backgroundColor(const Color& c) { backgroundColor_ = c; }
    // null draws to the screen.
    const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
    void set_targetTexture(std::shared_ptr<RenderTexture> target) { targetTexture_ = std::move(target); }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    // Rays start on the near plane and go away from the camera (along forward when orthographic).
    Ray ViewportPointToRay(const Vector3& position) const;
    Ray ScreenPointToRay(const Vector3& position) const;

    // Draws this camera now. Without a renderer installed it only creates the target texture.
    void Render();
    // What Render does; the renderer installs it (nullptr removes it).
    static void SetRenderHook(std::function<void(Camera&)> hook);

    // The first enabled camera tagged "MainCamera", in enable order; null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, by depth (ties in enable order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // The size of the screen in pixels, for cameras without a target texture. The window or the
    // UI installs where it comes from; until then it is 1280 × 720.
    static void SetScreenSizeSource(std::function<Vector2()> source);
    static Vector2 screenSize();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterRenderTypes();
    Vector2 TargetSize() const;

    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float aspect_ = 0; // 0: from the pixel rect
    Rect rect_{0, 0, 1, 1};
    float depth_ = 0;
    int cullingMask_ = -1;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f};
    std::shared_ptr<RenderTexture> targetTexture_;

    // The view and projection matrices as last worked out, with what they were made from: the
    // transform and its chain's ChainMovedAt, and the projection's settings and aspect (fields
    // loaded from files bypass the setters, so the inputs are compared by their bytes).
    struct ProjectionInputs {
        std::int32_t orthographic;
        float orthographicSize, fieldOfView, aspect, near, far;
    };
    mutable const Transform* viewOf_ = nullptr;
    mutable std::uint64_t viewAt_ = 0;
    mutable Matrix4x4 view_;
    mutable bool projectionValid_ = false;
    mutable ProjectionInputs projectionFrom_{};
    mutable Matrix4x4 projection_;
};

} // namespace engine
