/*
 * Keeps a triangle mesh and lends it out as pointers to its own vectors, with a version number
 * that goes up on every SetMesh.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ++version_;
    detail::NoteEdit();
}

ColliderGeometry MeshCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Mesh;
    g.vertices = &vertices_;
    g.triangles = &triangles_;
    g.meshVersion = version_;
    g.convex = convex_;
    return g;
}

} // namespace engine
