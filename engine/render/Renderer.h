#pragma once
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"

#include <memory>
#include <vector>

namespace engine {

class Material;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Base of everything drawn in the 3D scene. Material slot i draws sub-mesh i.
//
// sharedMaterials are the materials as assigned, usually shared with other renderers and the
// resource cache. materials / material give this renderer's own instances: on first access a
// slot holding a material the renderer did not make is replaced by a copy named
// "<name> (Instance)", so changes stay on this renderer; later accesses return the same copies.
class Renderer : public Component {
public:
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void set_sharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Slot 0, or null without slots.
    std::shared_ptr<Material> sharedMaterial() const;
    // Sets slot 0 (making one slot when there is none).
    void set_sharedMaterial(std::shared_ptr<Material> material);

    // Instances of every slot.
    std::vector<std::shared_ptr<Material>> materials();
    // Assigns the slots as given; the renderer's own instances among them stay its own.
    void set_materials(std::vector<std::shared_ptr<Material>> materials) { set_sharedMaterials(std::move(materials)); }
    // The instance of slot 0 (only that slot is copied); null without slots.
    std::shared_ptr<Material> material();
    void set_material(std::shared_ptr<Material> material) { set_sharedMaterial(std::move(material)); }

    // The box of what is drawn in world space: the local bounds moved by the transform.
    virtual Bounds bounds() const;
    // The box in the object's own space (a mesh's bounds); zero-sized at the origin when empty.
    virtual Bounds localBounds() const { return {}; }
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order) { sortingOrder_ = order; }
    ShadowCastingMode shadowCastingMode() const { return shadowCastingMode_; }
    void set_shadowCastingMode(ShadowCastingMode mode) { shadowCastingMode_ = mode; }
    bool receiveShadows() const { return receiveShadows_; }
    void set_receiveShadows(bool on) { receiveShadows_ = on; }
    // Without a frame drawn there is no culling: enabled on an active object counts as visible.
    bool isVisible() const { return isActiveAndEnabled(); }

    // A world box of a local box under a matrix (used by the renderers and LOD groups).
    static Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

protected:
    Renderer() = default;

private:
    friend void RegisterRenderTypes();
    template <class R>
    friend struct RendererFields;
    void ForgetForeignInstances();

    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::shared_ptr<Material>> instances_; // copies this renderer made, still in a slot
    int sortingOrder_ = 0;
    ShadowCastingMode shadowCastingMode_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
};

} // namespace engine
