#pragma once
#include <filesystem>
#include <memory>

namespace engine {

class Mesh;

// Reads the meshes of a glTF 2.0 file (.glb, or .gltf with its buffers) into one Mesh: every
// triangle primitive of every node of the default scene, placed by the node transforms, in node
// order, each primitive its own sub-mesh. glTF is right-handed with +z the front of a model;
// the engine is left-handed, so x is mirrored (windings and tangent signs follow) and v becomes
// 1 - v. Images and materials in the file are ignored: materials come from .mat.json files.
// Throws std::runtime_error naming what is wrong.
class GltfMeshLoader {
public:
    static std::shared_ptr<Mesh> Load(const std::filesystem::path& file);
};

} // namespace engine
