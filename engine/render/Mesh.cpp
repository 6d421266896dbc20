/*
 * Holds and edits triangle geometry while keeping per-vertex arrays and indices consistent with
 * the vertex count. Setters validate first, then move the new data in and raise the version, so a
 * refused call changes neither data nor version. Vertices therefore have to be set before the
 * attributes and triangles that refer to them. CombineMeshes builds its result in local arrays and
 * swaps it in at the end.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

template <class T>
void ResizeIfPresent(std::vector<T>& values, size_t count, const T& fill) {
    // An empty array means the mesh lacks that attribute, so it must stay empty instead of being
    // filled.
    if (!values.empty()) values.resize(count, fill);
}

int MaxIndex(const std::vector<std::vector<int>>& subMeshes) {
    // Without indices the result is -1, which lets set_vertices accept any count, even zero.
    int highest = -1;
    for (const auto& s : subMeshes)
        for (int i : s) highest = std::max(highest, i);
    return highest;
}

// The matrix that turns normals: the inverse transpose of the upper 3x3.
Matrix4x4 NormalMatrix(const Matrix4x4& m) {
    Matrix4x4 linear = m;
    // Dropping the translation leaves only rotation and scale. For a scale of (2, 1, 1) the result
    // scales x by 0.5, which keeps normals perpendicular to the stretched surface.
    for (int i = 0; i < 3; ++i) linear.m[i][3] = linear.m[3][i] = 0;
    linear.m[3][3] = 1;
    return linear.inverse().transpose();
}

} // namespace

Mesh::Mesh(std::string name) : Asset(std::move(name)) {}

// The version is not copied: the new mesh counts its own changes from 0.
Mesh::Mesh(const Mesh& other)
    : Asset(other.name()), vertices_(other.vertices_), normals_(other.normals_), tangents_(other.tangents_),
      colors_(other.colors_), uv_(other.uv_), uv2_(other.uv2_), subMeshes_(other.subMeshes_), bounds_(other.bounds_),
      dynamic_(other.dynamic_) {}

template <class T>
bool Mesh::FitsVertices(const std::vector<T>& values, const char* what) const {
    // Accepting an empty array lets a caller remove an attribute.
    if (values.empty() || values.size() == vertices_.size()) return true;
    Log::Error("Mesh " + name() + ": " + what + " has " + std::to_string(values.size()) + " entries for " +
               std::to_string(vertices_.size()) + " vertices");
    return false;
}

void Mesh::set_vertices(std::vector<Vector3> vertices) {
    // If the highest index in use is 5, five vertices are refused (5 <= 5) and six are accepted.
    if (static_cast<int>(vertices.size()) <= MaxIndex(subMeshes_)) {
        Log::Error("Mesh " + name() + ": " + std::to_string(vertices.size()) +
                   " vertices are fewer than the triangles use");
        return;
    }
    const size_t n = vertices.size();
    vertices_ = std::move(vertices);
    // Surviving entries keep their values and only added vertices get the fill value. The bounds
    // are not updated here; SetTriangles with its default argument or RecalculateBounds does that.
    ResizeIfPresent(normals_, n, Vector3::zero);
    ResizeIfPresent(tangents_, n, Vector4::zero);
    ResizeIfPresent(colors_, n, Color::white);
    ResizeIfPresent(uv_, n, Vector2::zero);
    ResizeIfPresent(uv2_, n, Vector2::zero);
    Changed();
}

void Mesh::set_normals(std::vector<Vector3> normals) {
    if (!FitsVertices(normals, "normals")) return;
    normals_ = std::move(normals);
    Changed();
}

void Mesh::set_tangents(std::vector<Vector4> tangents) {
    if (!FitsVertices(tangents, "tangents")) return;
    tangents_ = std::move(tangents);
    Changed();
}

void Mesh::set_colors(std::vector<Color> colors) {
    if (!FitsVertices(colors, "colors")) return;
    colors_ = std::move(colors);
    Changed();
}

std::vector<Color32> Mesh::colors32() const { return {colors_.begin(), colors_.end()}; }

void Mesh::set_colors32(const std::vector<Color32>& colors) {
    std::vector<Color> c(colors.begin(), colors.end());
    set_colors(std::move(c));
}

void Mesh::set_uv(std::vector<Vector2> uv) {
    if (!FitsVertices(uv, "uv")) return;
    uv_ = std::move(uv);
    Changed();
}

void Mesh::set_uv2(std::vector<Vector2> uv) {
    if (!FitsVertices(uv, "uv2")) return;
    uv2_ = std::move(uv);
    Changed();
}

void Mesh::set_subMeshCount(int count) {
    subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
    Changed();
}

const std::vector<int>& Mesh::GetIndices(int submesh) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<int> none;
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::Error("Mesh " + name() + " has no sub-mesh " + std::to_string(submesh));
        return none;
    }
    return subMeshes_[static_cast<size_t>(submesh)];
}

std::vector<int> Mesh::GetTriangles(int submesh) const { return GetIndices(submesh); }

void Mesh::SetTriangles(std::vector<int> triangles, int submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::Error("Mesh " + name() + " has no sub-mesh " + std::to_string(submesh));
        return;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh " + name() + ": " + std::to_string(triangles.size()) + " indices are not whole triangles");
        return;
    }
    // Every index is checked before anything is stored, so one bad index leaves the old sub-mesh
    // intact. Other code indexes the vertices without checking and relies on this.
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) {
            Log::Error("Mesh " + name() + ": triangle index " + std::to_string(i) + " is out of bounds for " +
                       std::to_string(vertexCount()) + " vertices");
            return;
        }
    subMeshes_[static_cast<size_t>(submesh)] = std::move(triangles);
    if (calculateBounds) RecalculateBounds();
    Changed();
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::set_triangles(std::vector<int> triangles) {
    // Validate against a one-sub-mesh layout, and keep the old sub-meshes when refused.
    std::vector<std::vector<int>> previous = std::move(subMeshes_);
    subMeshes_.assign(1, {});
    // SetTriangles returns nothing, so an unchanged version is the sign that it refused. Its
    // refusal paths must therefore never call Changed.
    const uint64_t before = version_;
    SetTriangles(std::move(triangles), 0);
    if (version_ == before) subMeshes_ = std::move(previous);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from the first vertex instead of zero keeps the origin out of the box unless the
    // mesh reaches it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sum(vertices_.size(), Vector3::zero);
    for (const auto& s : subMeshes_)
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const Vector3& a = vertices_[static_cast<size_t>(s[t])];
            const Vector3& b = vertices_[static_cast<size_t>(s[t + 1])];
            const Vector3& c = vertices_[static_cast<size_t>(s[t + 2])];
            // Clockwise winding in a left-handed space: this cross product points out of the front.
            Vector3 face = Vector3::Cross(b - a, c - a);
            // The cross product is left unnormalised because its length is twice the triangle's
            // area: right triangles with legs of 2 and 1 contribute 4 and 1. Smoothing follows
            // shared indices, so duplicated vertices at one position keep separate normals and a
            // hard edge.
            for (size_t k = 0; k < 3; ++k) sum[static_cast<size_t>(s[t + k])] += face;
        }
    for (Vector3& n : sum) n = n.normalized();
    normals_ = std::move(sum);
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uv_.clear();
    uv2_.clear();
    // Assigning one empty list, not clearing, keeps the rule that sub-mesh 0 exists.
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    Changed();
}

void Mesh::ClearInto(std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector4>& tangents,
                     std::vector<Color>& colors, std::vector<Vector2>& uv, std::vector<int>& triangles) {
    if (!vertices_.empty()) vertices = std::move(vertices_);
    if (!normals_.empty()) normals = std::move(normals_);
    if (!tangents_.empty()) tangents = std::move(tangents_);
    if (!colors_.empty()) colors = std::move(colors_);
    if (!uv_.empty()) uv = std::move(uv_);
    // A single sub-mesh can be moved out with its storage; several have to be copied into one
    // joined list.
    if (subMeshes_.size() == 1 && !subMeshes_[0].empty()) triangles = std::move(subMeshes_[0]);
    else if (subMeshes_.size() > 1) triangles = this->triangles();
    // Moved-from vectors have no guaranteed contents, so Clear is needed to empty them. It also
    // restores the single sub-mesh and raises the version.
    Clear();
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& combine, bool mergeSubMeshes, bool useMatrices) {
    // The attributes to output are settled before any vertex is copied. Otherwise an attribute
    // first met in a later instance would have no entries for the vertices already written.
    bool hasNormals = false, hasTangents = false, hasColors = false, hasUv = false, hasUv2 = false;
    for (const CombineInstance& ci : combine) {
        if (!ci.mesh) continue;
        hasNormals |= !ci.mesh->normals_.empty();
        hasTangents |= !ci.mesh->tangents_.empty();
        hasColors |= !ci.mesh->colors_.empty();
        hasUv |= !ci.mesh->uv_.empty();
        hasUv2 |= !ci.mesh->uv2_.empty();
    }

    // Building in locals lets this mesh be one of its own sources, since its members stay readable
    // until the loop is done.
    std::vector<Vector3> vertices, normals;
    std::vector<Vector4> tangents;
    std::vector<Color> colors;
    std::vector<Vector2> uv, uv2;
    std::vector<std::vector<int>> subMeshes;
    if (mergeSubMeshes) subMeshes.emplace_back();

    for (size_t n = 0; n < combine.size(); ++n) {
        const CombineInstance& ci = combine[n];
        if (!ci.mesh) {
            Log::Error("CombineMeshes: instance " + std::to_string(n) + " has no mesh");
            continue;
        }
        const Mesh& src = *ci.mesh;
        if (ci.subMeshIndex < 0 || ci.subMeshIndex >= src.subMeshCount()) {
            Log::Error("CombineMeshes: mesh " + src.name() + " has no sub-mesh " + std::to_string(ci.subMeshIndex));
            continue;
        }
        const std::vector<int>& indices = src.subMeshes_[static_cast<size_t>(ci.subMeshIndex)];
        const Matrix4x4 m = useMatrices ? ci.transform : Matrix4x4::identity;
        const Matrix4x4 nm = NormalMatrix(m);
        // A negative determinant means the matrix mirrors, which reverses both the winding and the
        // handedness of tangents.
        const bool mirrored = m.determinant() < 0;

        // Copy the used vertices in their original order.
        std::vector<int> remap(src.vertices_.size(), -1);
        // In remap, -1 marks an unused vertex and 0 a used one, until the next loop replaces the 0
        // with the output index. With 10 vertices already written and indices 0, 2, 3 of a
        // four-vertex mesh, it ends as 10, -1, 11, 12.
        for (int i : indices) remap[static_cast<size_t>(i)] = 0;
        for (size_t v = 0; v < src.vertices_.size(); ++v) {
            if (remap[v] < 0) continue;
            remap[v] = static_cast<int>(vertices.size());
            vertices.push_back(m.MultiplyPoint3x4(src.vertices_[v]));
            if (hasNormals)
                normals.push_back(src.normals_.empty() ? Vector3::zero
                                                       : nm.MultiplyVector(src.normals_[v]).normalized());
            if (hasTangents) {
                Vector4 t = src.tangents_.empty() ? Vector4::zero : src.tangents_[v];
                // Tangents lie in the surface and so follow the matrix itself, unlike normals,
                // which need the inverse transpose.
                Vector3 dir = m.MultiplyVector(Vector3(t.x, t.y, t.z)).normalized();
                tangents.emplace_back(dir, mirrored ? -t.w : t.w);
            }
            if (hasColors) colors.push_back(src.colors_.empty() ? Color::white : src.colors_[v]);
            if (hasUv) uv.push_back(src.uv_.empty() ? Vector2::zero : src.uv_[v]);
            if (hasUv2) uv2.push_back(src.uv2_.empty() ? Vector2::zero : src.uv2_[v]);
        }

        // Skipped instances never get here and leave no empty slot: if the second of three has no
        // mesh, the third becomes sub-mesh 1.
        if (!mergeSubMeshes) subMeshes.emplace_back();
        std::vector<int>& out = subMeshes.back();
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            int a = remap[static_cast<size_t>(indices[t])];
            int b = remap[static_cast<size_t>(indices[t + 1])];
            int c = remap[static_cast<size_t>(indices[t + 2])];
            // Swapping two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1.
            if (mirrored) std::swap(b, c);
            out.insert(out.end(), {a, b, c});
        }
    }
    // Reached with an empty list when nothing was combined without merging; the mesh still needs
    // one sub-mesh.
    if (subMeshes.empty()) subMeshes.emplace_back();

    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    tangents_ = std::move(tangents);
    colors_ = std::move(colors);
    uv_ = std::move(uv);
    uv2_ = std::move(uv2);
    subMeshes_ = std::move(subMeshes);
    // Has to follow the assignments above, as it reads the new vertices.
    RecalculateBounds();
    Changed();
}

} // namespace engine
