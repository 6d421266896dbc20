/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * World points pass through the view and projection matrices to the viewport, then through the
 * pixel rect to the screen; the way back undoes the steps in reverse order. Both matrices are
 * cached and rebuilt when their inputs differ. Drawing itself is left to the installed hook, which
 * shares one static state with the camera list and the screen size source.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

struct State {
    std::vector<Ref<Camera>> enabled; // in enable order
    std::function<void(Camera&)> renderHook;
    std::function<Vector2()> screenSize;
};

State& S() {
    static State s;
    return s;
}

// Also sweeps out references whose camera is gone, so the list doesn't collect dead entries.
void Forget(Camera* c) {
    std::erase_if(S().enabled, [&](const Ref<Camera>& r) { return !r || r.Get() == c; });
}

} // namespace

void Camera::OnEnable() {
    // Removing the camera first keeps it from being listed twice and puts a re-enabled one at the
    // end of the order.
    Forget(this);
    S().enabled.emplace_back(this);
}

void Camera::OnDisable() { Forget(this); }

Camera* Camera::main() {
    for (const Ref<Camera>& r : S().enabled)
        if (Camera* c = r.Get())
            if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : S().enabled)
        if (Camera* c = r.Get())
            if (c->isActiveAndEnabled()) out.push_back(c);
    // The sort must be stable, or cameras of equal depth could lose their enable order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

void Camera::SetScreenSizeSource(std::function<Vector2()> source) { S().screenSize = std::move(source); }

Vector2 Camera::screenSize() { return S().screenSize ? S().screenSize() : Vector2(1280, 720); }

void Camera::SetRenderHook(std::function<void(Camera&)> hook) { S().renderHook = std::move(hook); }

void Camera::Render() {
    if (targetTexture_ && !targetTexture_->IsCreated()) targetTexture_->Create();
    if (S().renderHook) S().renderHook(*this);
}

Vector2 Camera::TargetSize() const {
    if (targetTexture_)
        return {static_cast<float>(targetTexture_->width()), static_cast<float>(targetTexture_->height())};
    return screenSize();
}

void Camera::set_rect(const Rect& r) {
    // Clamps the edges, not the size, so a rect hanging over the border is cut: x -0.25 with width
    // 0.5 becomes x 0 with width 0.25. The max turns a negative width or height into zero.
    float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
    float x1 = Mathf::Clamp01(r.x + r.width), y1 = Mathf::Clamp01(r.y + r.height);
    rect_ = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

Rect Camera::pixelRect() const {
    Vector2 size = TargetSize();
    return {rect_.x * size.x, rect_.y * size.y, rect_.width * size.x, rect_.height * size.y};
}

void Camera::set_pixelRect(const Rect& r) {
    Vector2 size = TargetSize();
    // A target without area gives nothing to take fractions of, so the old rect stays.
    if (size.x <= 0 || size.y <= 0) return;
    set_rect({r.x / size.x, r.y / size.y, r.width / size.x, r.height / size.y});
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const std::uint64_t at = t.ChainMovedAt();
    // Rebuilt only when the transform or its chain's move stamp has changed. The unit scale keeps
    // the object's own scale out of view space.
    if (viewOf_ != &t || viewAt_ != at) {
        view_ = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one).inverse();
        viewOf_ = &t;
        viewAt_ = at;
    }
    return view_;
}

Matrix4x4 Camera::projectionMatrix() const {
    // The flag is stored as a 32-bit integer so that the struct is six 4-byte fields without
    // padding, whose stray bytes would upset memcmp. aspect() is taken here because it can change
    // with the target size while no camera field does.
    const ProjectionInputs inputs{orthographic_ ? 1 : 0, orthographicSize_, fieldOfView_, aspect(), near_, far_};
    if (!projectionValid_ || std::memcmp(&projectionFrom_, &inputs, sizeof inputs) != 0) {
        if (orthographic_) {
            float h = orthographicSize_, w = h * inputs.aspect;
            projection_ = Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
        } else {
            projection_ = Matrix4x4::Perspective(fieldOfView_, inputs.aspect, near_, far_);
        }
        projectionFrom_ = inputs;
        projectionValid_ = true;
    }
    return projection_;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(position);
    Vector4 clip = projectionMatrix() * Vector4(view, 1);
    // A point in the camera's own plane has no perspective projection; the centre is returned
    // instead of dividing by zero.
    if (clip.w == 0) return {0.5f, 0.5f, view.z};
    return {(clip.x / clip.w + 1) * 0.5f, (clip.y / clip.w + 1) * 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    // The view-space point at depth z whose projection lands on the viewport point.
    float nx = 2 * position.x - 1, ny = 2 * position.y - 1;
    // Half the view's height at that depth: with a 60 degree field of view and z = 10 it is 10 *
    // tan(30°), about 5.77. An orthographic view has the same height at every depth.
    float halfHeight = orthographic_ ? orthographicSize_ : position.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    Vector3 view(nx * halfHeight * aspect(), ny * halfHeight, position.z);
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
    Rect p = pixelRect();
    return {p.x + position.x * p.width, p.y + position.y * p.height, position.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
    Rect p = pixelRect();
    // A rect with no width or height gives 0 on that axis instead of a division by zero.
    return {p.width != 0 ? (position.x - p.x) / p.width : 0, p.height != 0 ? (position.y - p.y) / p.height : 0,
            position.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
    Vector3 onNear = ViewportToWorldPoint({position.x, position.y, near_});
    if (orthographic_) return {onNear, transform().forward()};
    // Perspective rays fan out from the camera's position, so the direction runs from there
    // through the near-plane point.
    return {onNear, onNear - transform().position()};
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

} // namespace engine
