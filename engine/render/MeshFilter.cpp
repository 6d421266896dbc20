/*
 * Keeps a filter's private mesh apart from a shared one by comparing sharedMesh_ with the weak
 * own_, and copies only when they differ.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

// own_ is left alone, so a different mesh assigned here gets copied by the next mesh().
void MeshFilter::set_sharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh_) {
        sharedMesh_ = std::make_shared<Mesh>();
        own_ = sharedMesh_;
    } else if (own_.lock() != sharedMesh_) {
        auto copy = std::make_shared<Mesh>(*sharedMesh_);
        copy->set_name(sharedMesh_->name() + " (Instance)");
        sharedMesh_ = copy;
        own_ = copy;
    }
    return sharedMesh_;
}

void MeshFilter::set_mesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    own_ = sharedMesh_;
}

} // namespace engine
