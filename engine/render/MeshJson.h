#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

namespace engine {

class Mesh;

// Meshes described in JSON (.mesh.json files), for hand-written and generated content.
//
// A primitive (sizes default as in MeshPrimitives):
//   {"type": "box",      "size": [x, y, z], "center": [x, y, z]}
//   {"type": "sphere",   "radius": 0.5, "segments": 24, "rings": 16}
//   {"type": "cylinder", "radius": 0.5, "height": 1, "segments": 24, "axis": "y"}   axis "x", "y" or "z"
//   {"type": "plane",    "size": [w, d], "segments": [nx, nz]}   in the xz plane, facing +y
//   {"type": "quad",     "size": [w, h]}                         in the xy plane, facing -z
//
// Explicit arrays, what generators write. Numbers are flat ([x, y, z, x, y, z, ...]) or grouped
// per vertex ([[x, y, z], ...]); every per-vertex array has one entry per vertex:
//   {"vertices": [...3 per vertex], "normals": [...3], "tangents": [...4], "colors": [...4, 0..1],
//    "uv": [...2], "uv2": [...2], "triangles": [i, j, k, ...]}
// "submeshes": [[...], [...]] replaces "triangles" for several sub-meshes (one per material
// slot). Triangles wind clockwise seen from the front. Normals are computed when left out.
//
// Parts combined into one mesh, each moved by "position", "rotation" (Euler degrees, or a
// quaternion [x, y, z, w]) and "scale", and put in sub-mesh "submesh" (default 0):
//   {"parts": [{"type": "box", "size": [2, 1, 4], "submesh": 0},
//              {"type": "box", "size": [1.6, 0.6, 2], "position": [0, 0.8, -0.2], "submesh": 1}]}
//
// Any form may carry "name". Malformed descriptions throw std::runtime_error saying what is wrong.
class MeshJson {
public:
    static std::shared_ptr<Mesh> FromJson(const nlohmann::json& description);
    // Reads a .mesh.json file; throws std::runtime_error when it can't be read or parsed.
    static std::shared_ptr<Mesh> Load(const std::filesystem::path& file);
};

} // namespace engine
