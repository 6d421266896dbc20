/*
 * Turns a JSON description into a Mesh. Describe looks at the keys of an object and hands it to
 * Parts, Primitive or Arrays; Parts calls Describe again for each child and merges the results, so
 * the recursion ends at primitives and explicit arrays. The small readers at the top supply
 * defaults for absent keys and throw std::runtime_error for values of the wrong shape. Errors
 * raised by the JSON library itself are caught at the public entry points and rethrown as
 * std::runtime_error.
 */
#include "engine/render/MeshJson.h"

#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

using nlohmann::json;

// The fallback covers only an absent key. A key that is present with another type, null included,
// throws instead of quietly taking the default.
float Number(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return j.at(key).get<float>();
}

// Tests for an integer value, so 24 passes while 24.0 is rejected, because the parser stores it as
// a floating-point number.
int Count(const json& j, const char* key, int fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" must be a whole number");
    return j.at(key).get<int>();
}

// Only the length is checked here. A string among the elements makes get<float> throw a JSON
// exception, which FromJson rewraps.
template <size_t N>
std::array<float, N> Fixed(const json& j, const char* key, std::array<float, N> fallback) {
    if (!j.contains(key)) return fallback;
    const json& a = j.at(key);
    if (!a.is_array() || a.size() != N)
        throw std::runtime_error(std::string("\"") + key + "\" must be an array of " + std::to_string(N) + " numbers");
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = a[i].get<float>();
    return out;
}

Vector3 V3(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }
Vector2 V2(const std::array<float, 2>& a) { return {a[0], a[1]}; }

// A per-vertex array, flat or grouped; empty when absent.
template <size_t N>
std::vector<std::array<float, N>> Tuples(const json& j, const char* key) {
    std::vector<std::array<float, N>> out;
    if (!j.contains(key)) return out;
    const json& a = j.at(key);
    if (!a.is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be an array");
    // The first element decides the form for the whole array. In the grouped form a later bare
    // number fails the size check; in the flat form a later nested array makes get<float> throw.
    // An empty array falls through to the flat path and returns empty, just like an absent key.
    if (!a.empty() && a[0].is_array()) {
        for (const json& e : a) {
            if (!e.is_array() || e.size() != N)
                throw std::runtime_error(std::string("\"") + key + "\" entries must have " + std::to_string(N) +
                                         " numbers");
            std::array<float, N> t{};
            for (size_t i = 0; i < N; ++i) t[i] = e[i].get<float>();
            out.push_back(t);
        }
        return out;
    }
    if (a.size() % N != 0)
        throw std::runtime_error(std::string("\"") + key + "\" must hold " + std::to_string(N) + " numbers per vertex");
    // Steps one vertex at a time: with N = 3, [0,0,0, 1,0,0] gives two tuples, starting at k = 0
    // and k = 3. The remainder check above keeps a[k + i] inside the array.
    for (size_t k = 0; k < a.size(); k += N) {
        std::array<float, N> t{};
        for (size_t i = 0; i < N; ++i) t[i] = a[k + i].get<float>();
        out.push_back(t);
    }
    return out;
}

// Checks each index against the vertex count before the mesh receives it: with 4 vertices, 0 to 3
// pass and 4 throws. An empty array is accepted and gives a sub-mesh without triangles.
std::vector<int> Indices(const json& a, int vertexCount) {
    if (!a.is_array()) throw std::runtime_error("triangles must be an array of indices");
    if (a.size() % 3 != 0) throw std::runtime_error("triangles must hold 3 indices per triangle");
    std::vector<int> out;
    out.reserve(a.size());
    for (const json& e : a) {
        int i = e.get<int>();
        if (i < 0 || i >= vertexCount)
            throw std::runtime_error("triangle index " + std::to_string(i) + " is out of range for " +
                                     std::to_string(vertexCount) + " vertices");
        out.push_back(i);
    }
    return out;
}

std::shared_ptr<Mesh> Primitive(const json& j) {
    const std::string type = j.at("type").get<std::string>();
    if (type == "box")
        return MeshPrimitives::Box(V3(Fixed<3>(j, "size", {1, 1, 1})), V3(Fixed<3>(j, "center", {0, 0, 0})));
    if (type == "sphere")
        return MeshPrimitives::Sphere(Number(j, "radius", 0.5f), Count(j, "segments", 24), Count(j, "rings", 16));
    if (type == "cylinder") {
        std::string axis = j.value("axis", std::string("y"));
        if (axis != "x" && axis != "y" && axis != "z")
            throw std::runtime_error("cylinder axis must be \"x\", \"y\" or \"z\"");
        // The check above leaves a single letter, so the subtraction maps "x" to 0, "y" to 1 and
        // "z" to 2, the numbering Cylinder takes.
        return MeshPrimitives::Cylinder(Number(j, "radius", 0.5f), Number(j, "height", 1), Count(j, "segments", 24),
                                        axis[0] - 'x');
    }
    if (type == "plane") {
        // Read as floats and then truncated, so [4.9, 2] gives a 4 by 2 grid. Plane raises counts
        // below 1 to 1.
        auto segments = j.contains("segments") ? Fixed<2>(j, "segments", {1, 1}) : std::array<float, 2>{1, 1};
        return MeshPrimitives::Plane(V2(Fixed<2>(j, "size", {1, 1})), static_cast<int>(segments[0]),
                                     static_cast<int>(segments[1]));
    }
    if (type == "quad") return MeshPrimitives::Quad(V2(Fixed<2>(j, "size", {1, 1})));
    throw std::runtime_error("unknown mesh type \"" + type + "\"");
}

// Reads and checks all the input into local vectors first, and fills the mesh only once nothing in
// the description can be rejected any more.
std::shared_ptr<Mesh> Arrays(const json& j) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    for (const auto& t : Tuples<3>(j, "vertices")) vertices.push_back(V3(t));
    const size_t n = vertices.size();
    // A size of 0 passes because Tuples returns an empty vector for an absent array; otherwise the
    // length must equal the vertex count.
    auto check = [n](size_t size, const char* what) {
        if (size != 0 && size != n)
            throw std::runtime_error(std::string(what) + " has " + std::to_string(size) + " entries for " +
                                     std::to_string(n) + " vertices");
    };
    std::vector<Vector3> normals;
    for (const auto& t : Tuples<3>(j, "normals")) normals.push_back(V3(t));
    std::vector<Vector4> tangents;
    for (const auto& t : Tuples<4>(j, "tangents")) tangents.emplace_back(t[0], t[1], t[2], t[3]);
    std::vector<Color> colors;
    for (const auto& t : Tuples<4>(j, "colors")) colors.emplace_back(t[0], t[1], t[2], t[3]);
    std::vector<Vector2> uv, uv2;
    for (const auto& t : Tuples<2>(j, "uv")) uv.push_back(V2(t));
    for (const auto& t : Tuples<2>(j, "uv2")) uv2.push_back(V2(t));
    check(normals.size(), "normals");
    check(tangents.size(), "tangents");
    check(colors.size(), "colors");
    check(uv.size(), "uv");
    check(uv2.size(), "uv2");

    std::vector<std::vector<int>> subMeshes;
    if (j.contains("submeshes")) {
        if (j.contains("triangles")) throw std::runtime_error("give either \"triangles\" or \"submeshes\"");
        for (const json& s : j.at("submeshes")) subMeshes.push_back(Indices(s, static_cast<int>(n)));
    } else if (j.contains("triangles")) {
        subMeshes.push_back(Indices(j.at("triangles"), static_cast<int>(n)));
    }

    mesh->set_vertices(std::move(vertices));
    mesh->set_normals(std::move(normals));
    mesh->set_tangents(std::move(tangents));
    mesh->set_colors(std::move(colors));
    mesh->set_uv(std::move(uv));
    mesh->set_uv2(std::move(uv2));
    // The sub-mesh count is set before the loop so that each SetTriangles call has a slot to fill.
    // Without triangles or submeshes the count is 0.
    mesh->set_subMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t s = 0; s < subMeshes.size(); ++s)
        mesh->SetTriangles(std::move(subMeshes[s]), static_cast<int>(s), false);
    mesh->RecalculateBounds();
    // Runs after the triangles are in place, since the normals are derived from them. An empty
    // "normals" array counts as left out.
    if (mesh->normals().empty() && mesh->vertexCount() > 0) mesh->RecalculateNormals();
    return mesh;
}

// Builds the matrix that places a part in its parent. TRS scales first, then rotates, then moves:
// with scale 2, no rotation and position (1,0,0), the point (1,0,0) lands on (3,0,0).
Matrix4x4 Placement(const json& j) {
    Vector3 position = V3(Fixed<3>(j, "position", {0, 0, 0}));
    Vector3 scale = V3(Fixed<3>(j, "scale", {1, 1, 1}));
    Quaternion rotation;
    if (j.contains("rotation")) {
        const json& r = j.at("rotation");
        // Four numbers are a quaternion, normalized so that hand-typed values still give a pure
        // rotation. Anything else goes to Fixed<3>, which throws unless it has three entries.
        if (r.is_array() && r.size() == 4)
            rotation =
                Quaternion(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()).normalized();
        else rotation = Quaternion::Euler(V3(Fixed<3>(j, "rotation", {0, 0, 0})));
    }
    return Matrix4x4::TRS(position, rotation, scale);
}

// Declared ahead because Parts and Describe call each other.
std::shared_ptr<Mesh> Describe(const json& j, int depth);

// Placement keys are read here, for each child, so "position", "rotation" and "scale" on the
// outermost description have no effect.
std::shared_ptr<Mesh> Parts(const json& j, int depth) {
    const json& parts = j.at("parts");
    if (!parts.is_array()) throw std::runtime_error("\"parts\" must be an array");
    // One merged mesh per sub-mesh slot first, then the slots side by side.
    std::vector<std::vector<CombineInstance>> slots;
    for (const json& part : parts) {
        int slot = Count(part, "submesh", 0);
        if (slot < 0 || slot > 255) throw std::runtime_error("\"submesh\" must be 0..255");
        std::shared_ptr<Mesh> mesh = Describe(part, depth + 1);
        // Grows the list up to the requested slot. If only slot 2 is used, slots 0 and 1 stay as
        // empty entries, so a slot number still equals the sub-mesh index in the result.
        if (slots.size() <= static_cast<size_t>(slot)) slots.resize(static_cast<size_t>(slot) + 1);
        Matrix4x4 m = Placement(part);
        // All sub-meshes of a child go into the one slot: a nested group that has sub-meshes 0 and
        // 1 and sits in a part with "submesh": 1 ends up entirely in slot 1.
        for (int s = 0; s < mesh->subMeshCount(); ++s) slots[static_cast<size_t>(slot)].push_back({mesh, s, m});
    }
    std::vector<CombineInstance> merged;
    for (const auto& slot : slots) {
        auto m = std::make_shared<Mesh>();
        m->CombineMeshes(slot, true, true);
        merged.push_back({m, 0, Matrix4x4::identity});
    }
    auto mesh = std::make_shared<Mesh>();
    // The placements were already applied in the per-slot merge, so this pass only lines up the
    // merged meshes, one sub-mesh each.
    mesh->CombineMeshes(merged, false, false);
    return mesh;
}

// When several of the keys are present, "parts" wins over "type", and "type" over "vertices". The
// outermost object has depth 0 and each level of parts adds one, so depth 8 is still accepted and
// 9 throws, which bounds the recursion.
std::shared_ptr<Mesh> Describe(const json& j, int depth) {
    if (!j.is_object()) throw std::runtime_error("a mesh description must be a JSON object");
    if (depth > 8) throw std::runtime_error("parts are nested too deeply");
    std::shared_ptr<Mesh> mesh;
    if (j.contains("parts")) mesh = Parts(j, depth);
    else if (j.contains("type")) mesh = Primitive(j);
    else if (j.contains("vertices")) mesh = Arrays(j);
    else throw std::runtime_error("a mesh needs \"type\", \"vertices\" or \"parts\"");
    // Set last, so it replaces a name given by the builder, such as "Box".
    if (j.contains("name")) mesh->set_name(j.at("name").get<std::string>());
    return mesh;
}

} // namespace

// The library's exceptions do not derive from std::runtime_error, so they are converted to keep
// the promise made to callers. Errors thrown by the readers above pass through unchanged.
std::shared_ptr<Mesh> MeshJson::FromJson(const nlohmann::json& description) {
    try {
        return Describe(description, 0);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("bad mesh description: ") + e.what());
    }
}

std::shared_ptr<Mesh> MeshJson::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("the file can't be opened");
    json j;
    try {
        // Only syntax errors are handled here; FromJson reports well-formed JSON that does not
        // describe a mesh.
        j = json::parse(in);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("bad JSON: ") + e.what());
    }
    return FromJson(j);
}

} // namespace engine
