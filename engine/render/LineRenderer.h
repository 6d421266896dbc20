#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

// A strip of camera-facing quads through a list of points, in world space or the object's.
class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin.
    void set_positionCount(int count);
    const std::vector<Vector3>& positions() const { return positions_; }
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    // Out-of-range indices are ignored (Get returns zero).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;

    float startWidth() const { return startWidth_; }
    void set_startWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void set_endWidth(float w) { endWidth_ = w; }
    Color startColor() const { return startColor_; }
    void set_startColor(const Color& c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void set_endColor(const Color& c) { endColor_ = c; }
    bool useWorldSpace() const { return useWorldSpace_; }
    void set_useWorldSpace(bool on) { useWorldSpace_ = on; }
    bool loop() const { return loop_; }
    void set_loop(bool on) { loop_ = on; }

    // The points grown by half the wider end; in world space the transform is not applied.
    Bounds bounds() const override;
    Bounds localBounds() const override;

private:
    friend void RegisterRenderTypes();
    Bounds PointBounds() const;

    std::vector<Vector3> positions_;
    float startWidth_ = 1;
    float endWidth_ = 1;
    Color startColor_ = Color::white;
    Color endColor_ = Color::white;
    bool useWorldSpace_ = true;
    bool loop_ = false;
};

} // namespace engine
