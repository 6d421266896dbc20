#include "game/vehicle/DravelSkidmarks.h"

#include "game/data/CarConstDefine.h"
#include "game/frame/LayerManager.h"
#include "game/frame/Utility.h"
#include "game/vehicle/DravelWheelSkidmarks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace DevAroridi {

void DravelSkidmarks::Awake() {
    vertices.assign(maxMarks * 4, engine::Vector3{});
    normals.assign(maxMarks * 4, engine::Vector3{});
    tangents.assign(maxMarks * 4, engine::Vector4{});
    colors.assign(maxMarks * 4, engine::Color(0, 0, 0, 0));
    uvs.assign(maxMarks * 4, engine::Vector2{});
    triangles.assign(maxMarks * 6, 0);

    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) renderer = gameObject().AddComponent<engine::MeshRenderer>();
    if (auto material = Utility::LoadMaterial("Skidmarks")) {
        material->set_renderQueue(CarConstDefine::RoadRenderQueue);
        renderer->set_sharedMaterial(material);
    }
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (filter == nullptr) filter = gameObject().AddComponent<engine::MeshFilter>();
    mesh = filter->mesh();
    mesh->MarkDynamic();
    Utility::SetGameObjectAndChildrenLayer(&gameObject(), LayerManager::EffectLayer);
}

void DravelSkidmarks::Start() {
    // The mesh is built in world coordinates.
    engine::Transform& t = gameObject().transform();
    t.set_position(engine::Vector3::zero);
}

void DravelSkidmarks::Init(BaseCar* car, const std::vector<engine::Ref<engine::WheelCollider>>& wheels) {
    for (const auto& wheel : wheels) {
        auto* wheelMarks = gameObject().AddComponent<DravelWheelSkidmarks>();
        wheelMarks->Init(wheel.Get(), this, car);
    }
}

int DravelSkidmarks::AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity,
                                 int lastIndex) {
    if (intensity > 1) intensity = 1;
    if (intensity < 0) return -1;
    changed_[numMarks % maxMarks] = true;
    markSection& cur = skidmarks[numMarks % maxMarks];
    cur.pos = pos + normal * groundOffset;
    cur.normal = normal;
    cur.intensity = intensity;
    cur.lastIndex = lastIndex;
    if (lastIndex != -1) {
        markSection& last = skidmarks[lastIndex % maxMarks];
        engine::Vector3 dir = cur.pos - last.pos;
        engine::Vector3 x = engine::Vector3::Cross(dir, normal).normalized();
        cur.posl = cur.pos + x * markWidth * 0.5f;
        cur.posr = cur.pos - x * markWidth * 0.5f;
        cur.tangent = engine::Vector4(x.x, x.y, x.z, 1);
        if (last.lastIndex == -1) {
            // Every quad that ends at this trail start is drawn again (see Rebuild).
            changed_[lastIndex % maxMarks] = true;
            last.tangent = cur.tangent;
            last.posl = cur.pos + x * markWidth * 0.5f;
            last.posr = cur.pos - x * markWidth * 0.5f;
        }
    }
    ++numMarks;
    updated = true;
    return numMarks - 1;
}

void DravelSkidmarks::LateUpdate() {
    if (!updated) return;
    updated = false;
    Rebuild(false);
}

void DravelSkidmarks::RebuildMesh() { Rebuild(true); }

void DravelSkidmarks::Rebuild(bool full) {
    if (!mesh) return;
    full = full || builtVersion_ == 0 || mesh->version() != builtVersion_ || numMarks < builtMarks_;
    // The arrays the mesh holds are the ones set at the last rebuild: taken back and moved in
    // again, so a rebuild copies nothing.
    mesh->ClearInto(vertices, normals, tangents, colors, uvs, triangles);
    if (full) patternQuads_ = 0;
    int segment = 0;
    for (int i = 0; i < maxMarks; ++i) {
        const markSection& cur = skidmarks[i];
        const bool drawn = i < numMarks && cur.lastIndex != -1 && cur.lastIndex > numMarks - maxMarks;
        if (!drawn) {
            builtQuadOf_[i] = -1;
            continue;
        }
        const int lastSlot = cur.lastIndex % maxMarks;
        // A quad is made from its own mark and the previous one of its trail: when neither
        // changed and it keeps its place in the arrays, the arrays hold it already. (A previous
        // mark overwritten since is older than the last 500, so its quad is not drawn.)
        const bool same = !full && !changed_[i] && !changed_[lastSlot] && builtQuadOf_[i] == segment;
        builtQuadOf_[i] = segment;
        if (same) {
            ++segment;
            continue;
        }
        const markSection& last = skidmarks[lastSlot];
        int b = 4 * segment;
        vertices[b] = last.posl;
        vertices[b + 1] = last.posr;
        vertices[b + 2] = cur.posl;
        vertices[b + 3] = cur.posr;
        normals[b] = normals[b + 1] = last.normal;
        normals[b + 2] = normals[b + 3] = cur.normal;
        tangents[b] = tangents[b + 1] = last.tangent;
        tangents[b + 2] = tangents[b + 3] = cur.tangent;
        colors[b] = colors[b + 1] = engine::Color(0, 0, 0, last.intensity);
        colors[b + 2] = colors[b + 3] = engine::Color(0, 0, 0, cur.intensity);
        ++segment;
    }
    changed_.fill(false);
    // A quad's uv and triangle entries depend on its place only.
    for (int s = patternQuads_; s < segment; ++s) {
        int b = 4 * s;
        uvs[b] = engine::Vector2(0, 0);
        uvs[b + 1] = engine::Vector2(1, 0);
        uvs[b + 2] = engine::Vector2(0, 1);
        uvs[b + 3] = engine::Vector2(1, 1);
        int t = 6 * s;
        triangles[t] = b;
        triangles[t + 1] = b + 2;
        triangles[t + 2] = b + 1;
        triangles[t + 3] = b + 2;
        triangles[t + 4] = b + 3;
        triangles[t + 5] = b + 1;
    }
    patternQuads_ = std::max(patternQuads_, segment);
    // Stale quads stay in the arrays but become invisible (past the last rebuild's quads they are already).
    const int staleEnd = full ? maxMarks : std::max(builtQuads_, segment);
    for (int s = segment; s < staleEnd; ++s)
        for (int k = 0; k < 4; ++k) colors[4 * s + k].a = 0;
    mesh->set_vertices(std::move(vertices));
    mesh->set_normals(std::move(normals));
    mesh->set_tangents(std::move(tangents));
    mesh->set_triangles(std::move(triangles));
    mesh->set_colors(std::move(colors));
    mesh->set_uv(std::move(uvs));
    builtVersion_ = mesh->version();
    builtMarks_ = numMarks;
    builtQuads_ = segment;
}

} // namespace DevAroridi
