#pragma once
#include "engine/render/gl/GL.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
}

namespace engine::gl {

// A mesh as the GPU holds it: one interleaved vertex buffer and one index buffer, sub-meshes
// as ranges of the indices.
struct GLMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    struct Range {
        GLsizei first = 0;
        GLsizei count = 0;
    };
    std::vector<Range> subMeshes;
    uint64_t version = 0;
    size_t vertexBytes = 0; // allocated sizes, so a changed mesh of the same size reuses them
    size_t indexBytes = 0;
};

// Uploads each mesh once and again only when its version changes (skid marks, decals and
// other meshes built at run time). Entries of meshes that no longer exist are freed by Collect.
class GLMeshCache {
public:
    GLMeshCache() = default;
    ~GLMeshCache();
    GLMeshCache(const GLMeshCache&) = delete;
    GLMeshCache& operator=(const GLMeshCache&) = delete;

    // The mesh ready to draw (uploaded if new or changed).
    const GLMesh& Get(const std::shared_ptr<Mesh>& mesh);
    // Frees the buffers of meshes that are gone.
    void Collect();
    // Uploads done so far (a changed mesh counts again).
    uint64_t uploadCount() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        GLMesh gpu;
    };
    void Upload(const Mesh& mesh, GLMesh& gpu, bool dynamic);
    static void Free(GLMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
    uint64_t uploads_ = 0;
};

} // namespace engine::gl
