/*
 * Turns engine meshes into vertex arrays and buffers, held per mesh address in entries_. Get is
 * the way in: it drops an entry left by a dead mesh, then calls Upload if the mesh is new or its
 * version has moved on. Upload interleaves the vertex streams, joins the sub-mesh indices into one
 * list and reuses the buffers where sizes match. Collect frees what belonged to expired meshes.
 * Each of these, and the destructor, needs the GL context to be current.
 */
#include "engine/render/gl/GLMeshCache.h"

#include "engine/render/Mesh.h"

#include <cstddef>

namespace engine::gl {

namespace {

// The interleaved vertex: what every scene program reads.
struct Vertex {
    // 18 floats without gaps, 72 bytes a vertex: normal starts at byte 12, tangent at 24, color at
    // 40, uv at 56 and uv2 at 64.
    float position[3];
    float normal[3];
    float tangent[4];
    float color[4];
    float uv[2];
    float uv2[2];
};

// Records the buffer bound to GL_ARRAY_BUFFER at this moment in the bound vertex array, so both
// must be bound first. The offset is in bytes, passed as a pointer because GL's signature asks for
// one.
void Attribute(GLuint index, int size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
}

} // namespace

GLMeshCache::~GLMeshCache() {
    for (auto& [key, entry] : entries_) Free(entry.gpu);
}

void GLMeshCache::Free(GLMesh& gpu) {
    if (gpu.vertexArray) glDeleteVertexArrays(1, &gpu.vertexArray);
    if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
    // Zeroed handles and sizes make a second Free harmless and let Upload create everything anew.
    gpu = GLMesh{};
}

// The mesh must not be null, as it is dereferenced for the upload. The reference returned stays
// good while other meshes are added, until this entry is erased.
const GLMesh& GLMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    auto it = entries_.find(mesh.get());
    // A freed mesh's address may come back for a new one: the weak pointer tells them apart.
    if (it != entries_.end() && it->second.mesh.lock() != mesh) {
        Free(it->second.gpu);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        it = entries_.emplace(mesh.get(), Entry{mesh, {}}).first;
        Upload(*mesh, it->second.gpu, mesh->isDynamic());
    } else if (it->second.gpu.version != mesh->version()) {
        Upload(*mesh, it->second.gpu, mesh->isDynamic());
    }
    return it->second.gpu;
}

void GLMeshCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            // Erasing an entry doesn't delete its GL objects, because GLMesh has no destructor, so
            // they are freed first.
            Free(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GLMeshCache::Upload(const Mesh& mesh, GLMesh& gpu, bool dynamic) {
    ++uploads_;
    const size_t n = static_cast<size_t>(mesh.vertexCount());
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& tangents = mesh.tangents();
    const auto& colors = mesh.colors();
    const auto& uv = mesh.uv();
    const auto& uv2 = mesh.uv2();
    std::vector<Vertex> vertices(n);
    // A stream is either empty, and gets a constant default, or must hold a value for each vertex,
    // since it is indexed by i without a check.
    for (size_t i = 0; i < n; ++i) {
        Vertex& v = vertices[i];
        v.position[0] = positions[i].x, v.position[1] = positions[i].y, v.position[2] = positions[i].z;
        Vector3 nrm = normals.empty() ? Vector3(0, 1, 0) : normals[i];
        v.normal[0] = nrm.x, v.normal[1] = nrm.y, v.normal[2] = nrm.z;
        Vector4 t = tangents.empty() ? Vector4(1, 0, 0, 1) : tangents[i];
        v.tangent[0] = t.x, v.tangent[1] = t.y, v.tangent[2] = t.z, v.tangent[3] = t.w;
        Color c = colors.empty() ? Color::white : colors[i];
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
        Vector2 a = uv.empty() ? Vector2() : uv[i];
        v.uv[0] = a.x, v.uv[1] = a.y;
        Vector2 b = uv2.empty() ? Vector2() : uv2[i];
        v.uv2[0] = b.x, v.uv2[1] = b.y;
    }
    std::vector<uint32_t> indices;
    gpu.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<int>& sub = mesh.GetIndices(s);
        // The range is noted before its indices are appended, so sub-meshes of 6 and 3 indices
        // become {0, 6} and {6, 3}. These count indices, not bytes, and the indices themselves
        // stay unshifted because all sub-meshes share the one vertex buffer.
        gpu.subMeshes.push_back({static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(sub.size())});
        for (int i : sub) indices.push_back(static_cast<uint32_t>(i));
    }

    if (!gpu.vertexArray) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        // The vertex array remembers this binding, unlike that of GL_ARRAY_BUFFER, which is why
        // the reuse branch below binds the vertex buffer alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        Attribute(0, 3, offsetof(Vertex, position));
        Attribute(1, 3, offsetof(Vertex, normal));
        Attribute(2, 4, offsetof(Vertex, tangent));
        Attribute(3, 4, offsetof(Vertex, color));
        Attribute(4, 2, offsetof(Vertex, uv));
        Attribute(5, 2, offsetof(Vertex, uv2));
    } else {
        glBindVertexArray(gpu.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    }
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const size_t vertexBytes = vertices.size() * sizeof(Vertex);
    const size_t indexBytes = indices.size() * sizeof(uint32_t);
    // Same size: write in place; otherwise a new store (which also orphans the old one).
    if (vertexBytes == gpu.vertexBytes && vertexBytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices.data(), usage);
        gpu.vertexBytes = vertexBytes;
    }
    if (indexBytes == gpu.indexBytes && indexBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices.data(), usage);
        gpu.indexBytes = indexBytes;
    }
    // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex
    // array.
    glBindVertexArray(0);
    gpu.version = mesh.version();
}

} // namespace engine::gl
