/*
 * Handles what renderers share: material slots and world bounds. Reading materials() or material()
 * gives the renderer private copies, recorded in instances_, while the shared accessors leave the
 * originals in place.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Renderer::set_sharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ForgetForeignInstances();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::set_sharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.push_back(std::move(material));
    else materials_[0] = std::move(material);
    ForgetForeignInstances();
}

// Drops the copies that no slot uses any more, so instances_ holds just those still in place. Both
// setters call it after changing the slots.
void Renderer::ForgetForeignInstances() {
    std::erase_if(instances_, [&](const std::shared_ptr<Material>& m) {
        return std::find(materials_.begin(), materials_.end(), m) == materials_.end();
    });
}

namespace {
bool Owns(const std::vector<std::shared_ptr<Material>>& instances, const std::shared_ptr<Material>& m) {
    return std::find(instances.begin(), instances.end(), m) != instances.end();
}
} // namespace

// An owned slot is skipped, so repeated calls return the same copies. Two slots sharing one
// material end up with a copy each.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (auto& slot : materials_) {
        if (!slot || Owns(instances_, slot)) continue;
        auto copy = std::make_shared<Material>(*slot);
        copy->set_name(slot->name() + " (Instance)");
        slot = copy;
        instances_.push_back(copy);
    }
    return materials_;
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) return nullptr;
    auto& slot = materials_[0];
    if (slot && !Owns(instances_, slot)) {
        auto copy = std::make_shared<Material>(*slot);
        copy->set_name(slot->name() + " (Instance)");
        slot = copy;
        instances_.push_back(copy);
    }
    return slot;
}

Matrix4x4 Renderer::localToWorldMatrix() const { return transform().localToWorldMatrix(); }

// The absolute values keep the half-sizes positive under rotation. A quarter turn about z has the
// first row (0, -1, 0), so extents (2, 1, 3) become (1, 2, 3).
Bounds Renderer::TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Bounds out;
    out.center = m.MultiplyPoint3x4(local.center);
    // Each world half-size is the sum of the local half-sizes along the matrix's row.
    for (int r = 0; r < 3; ++r)
        out.extents[r] = std::fabs(m.m[r][0]) * local.extents.x + std::fabs(m.m[r][1]) * local.extents.y +
                         std::fabs(m.m[r][2]) * local.extents.z;
    return out;
}

Bounds Renderer::bounds() const { return TransformBounds(localBounds(), localToWorldMatrix()); }

} // namespace engine
