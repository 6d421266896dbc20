#pragma once
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/resources/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh;

// One part of a CombineMeshes call: a sub-mesh of a mesh placed by a matrix.
struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform = Matrix4x4::identity;
};

// Triangle geometry kept on the CPU, so game code can read and build it (decals, skid marks,
// colour baking) and a renderer can upload it. Every array other than the vertices and the
// triangles is either empty or has one entry per vertex. Triangles are 32-bit indices, three
// per triangle, grouped in sub-meshes (sub-mesh i is drawn with material slot i). Front faces
// wind clockwise seen from the front, the left-handed convention of the whole engine.
//
// Setters reject (with a logged error) arrays whose size does not fit and triangles that
// index past the vertices, and leave the mesh as it was.
class Mesh : public Asset {
public:
    explicit Mesh(std::string name = {});
    // A deep copy with the same name (instances add their own suffix).
    Mesh(const Mesh& other);

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    // A new vertex count resizes the other per-vertex arrays; shrinking below what the
    // triangles use is refused.
    void set_vertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& normals() const { return normals_; }
    void set_normals(std::vector<Vector3> normals);
    // xyz the tangent, w (+1 or -1) the handedness of the bitangent.
    const std::vector<Vector4>& tangents() const { return tangents_; }
    void set_tangents(std::vector<Vector4> tangents);
    const std::vector<Color>& colors() const { return colors_; }
    void set_colors(std::vector<Color> colors);
    // The same colours as bytes.
    std::vector<Color32> colors32() const;
    void set_colors32(const std::vector<Color32>& colors);
    const std::vector<Vector2>& uv() const { return uv_; }
    void set_uv(std::vector<Vector2> uv);
    const std::vector<Vector2>& uv2() const { return uv2_; }
    void set_uv2(std::vector<Vector2> uv);

    // Sub-meshes. A mesh always has at least one (possibly empty).
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Adds empty sub-meshes or drops the last ones; at least 1.
    void set_subMeshCount(int count);
    // The indices of one sub-mesh; empty (with an error) for a sub-mesh that does not exist.
    std::vector<int> GetTriangles(int submesh) const;
    const std::vector<int>& GetIndices(int submesh) const;
    // Replaces one sub-mesh; the bounds follow unless asked not to.
    void SetTriangles(std::vector<int> triangles, int submesh, bool calculateBounds = true);
    // All sub-meshes one after another.
    std::vector<int> triangles() const;
    // Makes the mesh a single sub-mesh holding these triangles.
    void set_triangles(std::vector<int> triangles);

    // Axis-aligned box of the vertices in the mesh's own space.
    const Bounds& bounds() const { return bounds_; }
    void set_bounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the area-weighted sum of its triangles' face normals.
    void RecalculateNormals();
    // Forgets every vertex and triangle (one empty sub-mesh remains).
    void Clear();
    // Clear(), handing the arrays (all sub-meshes' triangles one after another) to a caller
    // that rebuilds the mesh from them every frame and sets them back by moving, so nothing is
    // copied. An array the mesh does not have leaves the caller's as it is.
    void ClearInto(std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector4>& tangents,
                   std::vector<Color>& colors, std::vector<Vector2>& uv, std::vector<int>& triangles);

    // The mesh changes often (a renderer keeps it in a streaming buffer).
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // Counts every change, so a renderer knows when to upload again.
    uint64_t version() const { return version_; }

    // Replaces this mesh with the combined instances. mergeSubMeshes puts everything in one
    // sub-mesh, otherwise each instance becomes its own sub-mesh, in order. useMatrices moves
    // each instance's vertices by its matrix (normals and tangents turn with it; a mirroring
    // matrix flips the winding so the faces still face out). Only the vertices a sub-mesh uses
    // are copied. A missing attribute is filled with zeros (white for colours) when another
    // instance has it. Instances without a mesh or with a sub-mesh that does not exist are
    // skipped with an error.
    void CombineMeshes(const std::vector<CombineInstance>& combine, bool mergeSubMeshes = true,
                       bool useMatrices = true);

private:
    template <class T>
    bool FitsVertices(const std::vector<T>& values, const char* what) const;
    void Changed() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<Vector2> uv2_;
    std::vector<std::vector<int>> subMeshes_{1};
    Bounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 0;
};

} // namespace engine
