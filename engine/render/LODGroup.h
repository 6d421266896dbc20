#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class Camera;

// One level of detail: its renderers show while the group's height on screen, as a fraction
// of the screen height, is at least screenRelativeTransitionHeight.
struct LOD {
    float screenRelativeTransitionHeight = 0;
    std::vector<Ref<Renderer>> renderers;
    float fadeTransitionWidth = 0;

    LOD() = default;
    LOD(float height, std::vector<Ref<Renderer>> renderers)
        : screenRelativeTransitionHeight(height), renderers(std::move(renderers)) {}
};

// Levels of detail for the renderers under an object, from the most detailed (level 0, the
// highest transition height) down; below the last level's height nothing shows.
class LODGroup : public Component {
public:
    const std::vector<LOD>& GetLODs() const { return lods_; }
    // Also recalculates the bounds from the renderers.
    void SetLODs(std::vector<LOD> lods);
    int lodCount() const { return static_cast<int>(lods_.size()); }

    // The centre of the renderers' bounds, in the object's space.
    Vector3 localReferencePoint() const { return localReferencePoint_; }
    void set_localReferencePoint(const Vector3& p) { localReferencePoint_ = p; }
    // The largest side of those bounds, in the object's space.
    float size() const { return size_; }
    void set_size(float s) { size_ = s; }
    void RecalculateBounds();

    // The group's height on the camera's screen as a fraction of the screen height.
    float ScreenRelativeHeight(const Camera& camera) const;
    // The level `camera` shows: 0 for a disabled group, -1 when the group is too small to show.
    int SelectLOD(const Camera& camera) const;

    // Levels read from a file get their bounds once the renderers' meshes are in place.
    void Awake() override;

private:
    friend void RegisterRenderTypes();
    std::vector<LOD> lods_;
    Vector3 localReferencePoint_;
    float size_ = 1;
};

} // namespace engine
