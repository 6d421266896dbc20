#pragma once
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

// Holds the mesh a renderer on the same object draws.
class MeshFilter : public Component {
public:
    // The mesh as assigned, possibly shared with other filters (and the resource cache).
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void set_sharedMesh(std::shared_ptr<Mesh> mesh);
    // This filter's own mesh: the first call copies a shared mesh (named "<name> (Instance)"),
    // so changes do not reach other users; an empty filter gets a new empty mesh.
    std::shared_ptr<Mesh> mesh();
    // Assigns a mesh this filter treats as its own (no copy on the next mesh()).
    void set_mesh(std::shared_ptr<Mesh> mesh);

private:
    friend void RegisterRenderTypes();
    std::shared_ptr<Mesh> sharedMesh_;
    std::weak_ptr<Mesh> own_; // the mesh mesh() may hand out without copying
};

} // namespace engine
