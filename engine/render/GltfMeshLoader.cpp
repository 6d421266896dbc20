/*
 * Reads a glTF file and flattens its node tree into one Mesh. Load parses the file with tinygltf,
 * picks the root nodes and calls Collect, which walks down the tree multiplying matrices and adds
 * one CombineInstance per triangle primitive. ReadPrimitive builds each part's mesh from
 * accessors, which go through Access for bounds checks and then Floats or Indices for conversion.
 * CombineMeshes finally joins the parts. Bad data throws std::runtime_error and ends the whole
 * load, while a primitive of another mode is skipped with a warning.
 */
#include "engine/render/GltfMeshLoader.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

// Images are not read: textures come from their own .png files.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

// Reports success without storing pixels; returning false would make tinygltf fail the load of a
// model that has images.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// Start and stride of an accessor's elements, checked against its buffer.
struct View {
    // Points into the model's buffer, so a View must not outlive the model.
    const unsigned char* data = nullptr;
    size_t stride = 0;
    size_t count = 0;
};

// Follows accessor to buffer view to buffer, checking each index before using it, since the
// indices come straight from the file.
View Access(const tinygltf::Model& model, int index) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) throw std::runtime_error("bad accessor index");
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    // A sparse accessor replaces some elements with values stored elsewhere, which a plain start
    // and stride can't describe.
    if (a.sparse.isSparse) throw std::runtime_error("sparse accessors are not supported");
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size()))
        throw std::runtime_error("accessor without a buffer view");
    const tinygltf::BufferView& bv = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(model.buffers.size()))
        throw std::runtime_error("bad buffer index");
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(bv.buffer)];
    // This is the view's own stride for interleaved data, or the packed element size when the view
    // names none.
    int stride = a.ByteStride(bv);
    int elementSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                      tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (stride <= 0 || elementSize <= 0) throw std::runtime_error("bad accessor layout");
    size_t start = bv.byteOffset + a.byteOffset;
    // The last element needs only its own size, not a full stride. Three float VEC3 at stride 24
    // end at start + 2 * 24 + 12 = start + 60. A count of 0 is handled apart because count - 1
    // would wrap around.
    size_t end =
        a.count == 0 ? start : start + (a.count - 1) * static_cast<size_t>(stride) + static_cast<size_t>(elementSize);
    if (end > buffer.data.size() || end > bv.byteOffset + bv.byteLength)
        throw std::runtime_error("accessor runs past its buffer");
    return {buffer.data.data() + start, static_cast<size_t>(stride), a.count};
}

// Reads one number as a float. Normalized integers map to 0..1 or -1..1, so an unsigned byte 255
// becomes 1; for float data the flag has no effect.
float Component(const unsigned char* p, int type, bool normalized) {
    auto read = [p](auto value) {
        // Copied with memcpy because p may not be aligned for the type.
        std::memcpy(&value, p, sizeof value);
        return value;
    };
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return read(float{});
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
        float v = read(uint8_t{});
        return normalized ? v / 255.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        float v = read(uint16_t{});
        return normalized ? v / 65535.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        float v = read(int8_t{});
        // -128 / 127 is about -1.008, so the lowest value is clamped to -1.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        float v = read(int16_t{});
        return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    }
    throw std::runtime_error("unsupported component type " + std::to_string(type));
}

// count × width floats; an accessor with fewer components (RGB colours) is padded with `pad`.
std::vector<float> Floats(const tinygltf::Model& model, int index, int width, float pad = 0) {
    View v = Access(model, index);
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // Extra components are an error and are not cut off: a VEC4 given as NORMAL throws.
    if (have > width || have < 1) throw std::runtime_error("accessor has " + std::to_string(have) + " components");
    // Filling with pad first means the loop writes just the components that exist. An RGB colour
    // read with width 4 and pad 1 gets alpha 1.
    std::vector<float> out(v.count * static_cast<size_t>(width), pad);
    for (size_t i = 0; i < v.count; ++i)
        for (int c = 0; c < have; ++c)
            out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] =
                Component(v.data + i * v.stride + static_cast<size_t>(c * size), a.componentType, a.normalized);
    return out;
}

// Widens 8, 16 or 32 bit indices to int. Each must be below vertexCount, so a triangle can't refer
// to a vertex the primitive lacks.
std::vector<int> Indices(const tinygltf::Model& model, int index, size_t vertexCount) {
    View v = Access(model, index);
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    std::vector<int> out(v.count);
    for (size_t i = 0; i < v.count; ++i) {
        const unsigned char* p = v.data + i * v.stride;
        uint32_t value = 0;
        switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = *p; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            value = s;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&value, p, 4); break;
        default: throw std::runtime_error("indices must be unsigned integers");
        }
        if (value >= vertexCount) throw std::runtime_error("index " + std::to_string(value) + " is out of range");
        out[i] = static_cast<int>(value);
    }
    return out;
}

// Gives the accessor index, or -1 when the primitive lacks the attribute; callers treat a negative
// value as absent.
int Attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

// One primitive in glTF's own space (only the uv flip is done here).
std::shared_ptr<Mesh> ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& p) {
    int position = Attribute(p, "POSITION");
    if (position < 0) throw std::runtime_error("a primitive has no POSITION");
    std::vector<float> pos = Floats(model, position, 3);
    // The POSITION count sets the vertex count that the other attributes and the indices are
    // checked against.
    const size_t n = pos.size() / 3;
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices(n);
    for (size_t i = 0; i < n; ++i) vertices[i] = {pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]};
    mesh->set_vertices(std::move(vertices));

    // Floats returns width values per element, so comparing sizes compares element counts. Without
    // this check the loops below could read past the end of a shorter attribute.
    auto sameCount = [n](const std::vector<float>& values, size_t width, const char* what) {
        if (values.size() != n * width) throw std::runtime_error(std::string(what) + " count differs from POSITION");
    };
    if (int a = Attribute(p, "NORMAL"); a >= 0) {
        std::vector<float> f = Floats(model, a, 3);
        sameCount(f, 3, "NORMAL");
        std::vector<Vector3> normals(n);
        for (size_t i = 0; i < n; ++i) normals[i] = {f[3 * i], f[3 * i + 1], f[3 * i + 2]};
        mesh->set_normals(std::move(normals));
    }
    if (int a = Attribute(p, "TANGENT"); a >= 0) {
        std::vector<float> f = Floats(model, a, 4, 1);
        sameCount(f, 4, "TANGENT");
        std::vector<Vector4> tangents(n);
        for (size_t i = 0; i < n; ++i) tangents[i] = {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
        mesh->set_tangents(std::move(tangents));
    }
    if (int a = Attribute(p, "COLOR_0"); a >= 0) {
        std::vector<float> f = Floats(model, a, 4, 1);
        sameCount(f, 4, "COLOR_0");
        std::vector<Color> colors(n);
        for (size_t i = 0; i < n; ++i) colors[i] = {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
        mesh->set_colors(std::move(colors));
    }
    for (int set = 0; set < 2; ++set) {
        int a = Attribute(p, set == 0 ? "TEXCOORD_0" : "TEXCOORD_1");
        if (a < 0) continue;
        std::vector<float> f = Floats(model, a, 2);
        sameCount(f, 2, "TEXCOORD");
        std::vector<Vector2> uv(n);
        // glTF measures v from the top of the image, so it is turned over here: 0.25 becomes 0.75.
        for (size_t i = 0; i < n; ++i) uv[i] = {f[2 * i], 1 - f[2 * i + 1]};
        if (set == 0) mesh->set_uv(std::move(uv));
        else mesh->set_uv2(std::move(uv));
    }

    std::vector<int> indices;
    if (p.indices >= 0) {
        indices = Indices(model, p.indices, n);
    } else {
        // Without an index accessor the vertices are used in order, three to a triangle.
        indices.resize(n);
        for (size_t i = 0; i < n; ++i) indices[i] = static_cast<int>(i);
    }
    // Drops a trailing incomplete triangle: 8 indices become 6.
    indices.resize(indices.size() - indices.size() % 3);
    mesh->set_triangles(std::move(indices));
    return mesh;
}

// Gives the node's transform relative to its parent. A full 16-number matrix takes precedence over
// separate translation, rotation and scale.
Matrix4x4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        // glTF stores matrices column by column.
        Matrix4x4 m;
        // Element c * 4 + r goes to row r, column c, so elements 12 to 14, the translation, land
        // in the last column.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m.m[r][c] = static_cast<float>(node.matrix[static_cast<size_t>(c * 4 + r)]);
        return m;
    }
    // Scale starts at 1 because a node may omit it, and zero would collapse the mesh.
    Vector3 t, s{1, 1, 1};
    Quaternion q;
    if (node.translation.size() == 3)
        t = {float(node.translation[0]), float(node.translation[1]), float(node.translation[2])};
    if (node.scale.size() == 3) s = {float(node.scale[0]), float(node.scale[1]), float(node.scale[2])};
    if (node.rotation.size() == 4)
        q = Quaternion(float(node.rotation[0]), float(node.rotation[1]), float(node.rotation[2]),
                       float(node.rotation[3]));
    return Matrix4x4::TRS(t, q, s);
}

// Visits a node before its children and appends its parts to out. A mesh used by two nodes is read
// twice, once with each node's matrix.
void Collect(const tinygltf::Model& model, int index, const Matrix4x4& parent, int depth,
             std::vector<CombineInstance>& out) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size())) throw std::runtime_error("bad node index");
    // Roots start at depth 0, so 64 levels below them are accepted. The limit also ends the
    // recursion when a node is its own descendant.
    if (depth > 64) throw std::runtime_error("the node tree is too deep (a cycle?)");
    const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
    // The parent stands on the left, so a vertex passes through the node's own transform first and
    // then its ancestors'.
    const Matrix4x4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
        if (node.mesh >= static_cast<int>(model.meshes.size())) throw std::runtime_error("bad mesh index");
        for (const tinygltf::Primitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives) {
            // A mode of -1 means that none was set, and glTF's default is triangles.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
                Log::Warning("glTF primitive mode " + std::to_string(p.mode) + " is skipped: only triangles are read");
                continue;
            }
            // The vertices stay in the primitive's own space; the node placement and the mirroring
            // travel in the matrix.
            out.push_back({ReadPrimitive(model, p), 0, world});
        }
    }
    for (int child : node.children) Collect(model, child, world, depth + 1, out);
}

} // namespace

std::shared_ptr<Mesh> GltfMeshLoader::Load(const std::filesystem::path& file) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    // Must be set before loading, because tinygltf calls it while it parses.
    loader.SetImageLoader(IgnoreImage, nullptr);
    std::string err, warn;
    std::string ext = file.extension().string();
    // Lower-casing lets "Model.GLB" take the binary path. The unsigned char parameter matters
    // because std::tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An extension other than .glb, or none, is parsed as text glTF.
    bool ok = ext == ".glb" ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                            : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok) throw std::runtime_error("not a readable glTF file" + (err.empty() ? std::string() : ": " + err));
    if (!warn.empty()) Log::Warning("glTF " + file.string() + ": " + warn);

    std::vector<int> roots;
    // The file's default scene comes first, then scene 0. Nodes outside the chosen scene are not
    // loaded.
    int scene = model.defaultScene >= 0 ? model.defaultScene : (model.scenes.empty() ? -1 : 0);
    // A default scene index past the end of the list fails this test and is handled as if there
    // were no scene.
    if (scene >= 0 && scene < static_cast<int>(model.scenes.size())) {
        roots = model.scenes[static_cast<size_t>(scene)].nodes;
    } else {
        // No scene: every node that is nobody's child.
        std::vector<bool> child(model.nodes.size(), false);
        for (const auto& n : model.nodes)
            for (int c : n.children)
                if (c >= 0 && c < static_cast<int>(child.size())) child[static_cast<size_t>(c)] = true;
        for (size_t i = 0; i < child.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
    }

    // Mirroring x turns glTF's right-handed space into the engine's left-handed one.
    const Matrix4x4 mirror = Matrix4x4::Scale({-1, 1, 1});
    std::vector<CombineInstance> parts;
    for (int root : roots) Collect(model, root, mirror, 0, parts);
    // The mesh is named after the file without its last extension.
    auto mesh = std::make_shared<Mesh>(file.stem().string());
    mesh->CombineMeshes(parts, false, true);
    return mesh;
}

} // namespace engine
