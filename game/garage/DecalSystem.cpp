/*
 * Puts a car's stored decals on its body as separate meshes cut from the car's own triangles, for
 * display or for editing. Init drives the work: paintable parts get colliders and a raycast layer,
 * their triangles are gathered in the car's local space, and each decal finds its part by ray and
 * is built from the triangles it covers. The colliders must be attached before the triangles are
 * gathered, because the per-part lists are keyed by collider. The single DecalSystem instance
 * holds this state for one car at a time; in editor mode the colliders stay until the next Init or
 * Reset.
 */
#include "game/garage/DecalSystem.h"

#include "game/data/CarConstDefine.h"
#include "game/frame/LayerManager.h"
#include "game/frame/MaterialManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Utility.h"
#include "game/garage/DecalPaintUI.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace DevAroridi {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// How far outside the car's paintable surfaces a stored decal centre may lie.
constexpr float kCarSpaceMargin = 0.5f;
// Length of the step back along a decal's direction, so that the ray looking for its part starts
// well outside the car.
constexpr float kFarAway = 10000.0f;

// Gives each caller its own copy of the loaded material, so a picture or paint set on one decal
// does not show on the others. If the resource manager or the material is absent, the error is
// logged and a bare material on the matching shader is used, so the result is not null.
std::shared_ptr<engine::Material> DecalMaterial(bool editor) {
    std::shared_ptr<engine::Material> loaded;
    if (ResourcesManager::Instance)
        loaded = std::dynamic_pointer_cast<engine::Material>(ResourcesManager::Instance->LoadDecalMaterial(editor));
    if (loaded) return std::make_shared<engine::Material>(*loaded);
    engine::Log::Error(std::string("The decal material \"") +
                       (editor ? "Material/EditorDecalMat" : "Material/DecalMat") +
                       "\" is missing; decals draw with a plain one");
    auto plain =
        std::make_shared<engine::Material>(engine::Shader::Find(editor ? "shader/EditorDecal" : "shader/Decal"));
    plain->set_name(editor ? "EditorDecalMat" : "DecalMat");
    return plain;
}

engine::Material* DecalObjectMaterial(GameObject* decalObject) {
    auto* renderer = decalObject ? decalObject->GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer ? renderer->material().get() : nullptr;
}

// One paintable material is enough for the whole renderer to get a collider; InitMesh then sorts
// out the submeshes one by one.
bool HasPaintableMaterial(const engine::MeshRenderer& renderer) {
    const auto& materials = renderer.sharedMaterials();
    return std::any_of(materials.begin(), materials.end(),
                       [](const auto& m) { return CarUtility::CanMaterialPaintDecal(m.get()); });
}

} // namespace

DecalSystem& DecalSystem::Instance() {
    static DecalSystem system;
    return system;
}

// Packs the object id into one map key, index in the high 32 bits and generation in the low ones:
// index 3, generation 7 gives 3 * 2^32 + 7 = 12884901895. The generation keeps a new object that
// reuses an index from finding the old one's triangles. Null gives 0.
uint64_t DecalSystem::ColliderKey(const engine::Collider* collider) {
    if (!collider) return 0;
    const engine::ObjectId id = collider->id();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

void DecalSystem::Reset() {
    // Goes first, while the lists of added colliders and changed layers still say what to undo on
    // the car.
    DestroyAddedCollider();
    theCamera.Reset();
    EditorDecalList.clear();
    currentDecal.reset();
    touchStartDecal.reset();
    currenCarMeshTriangles.clear();
    ColliderToTriangleListMap.clear();
    currentCar.Reset();
    decalRootGo.Reset();
    paintColliders_.clear();
    IsInEditor = false;
    isDragingObject = false;
    isDragingCamera = false;
    LastSelectPaint.reset();
}

// --- Decorating a car ---

void DecalSystem::Init(BaseCar* car, bool isInEditor) {
    // Undoes the changes made to the previous car before currentCar is replaced; this happens even
    // when the new car is null.
    DestroyAddedCollider();
    if (!car) return;
    currentCar = car;
    IsInEditor = isInEditor;
    const std::vector<CarDecal>& stored = car->GetCarBaseData().carDecal;
    // A car that is only displayed and has no decals needs no colliders or triangles. The editor
    // goes on with an empty list, since new decals need both.
    if (stored.empty() && !isInEditor) return;

    if (isInEditor) {
        GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera();
        theCamera = camera ? camera->GetCamera() : nullptr;
        Vector3 p = car->transform().localPosition();
        p.y = DecalPaintUI::lastCarLocalHeight;
        car->transform().set_localPosition(p);
    }
    // The body is held kinematic so that physics does not move the car during the work. Outside
    // the editor the former state is put back at the end; in the editor the body stays kinematic.
    engine::Rigidbody* body = car->GetRigidbody();
    const bool wasKinematic = body && body->isKinematic();
    if (body) body->set_isKinematic(true);

    AttachPaintColliders(*car);
    EditorDecalList.clear();
    currentDecal.reset();
    touchStartDecal.reset();
    decalRootGo = DecalUtility::ClearDecalRootChildGOs(car);
    InitMesh();

    DecalUtility::GetEditorDecals(stored, EditorDecalList);
    // Must precede the loop below: render queues come from list positions, so removing a decal
    // afterwards would leave gaps in them.
    DropDecalsOutsideCar();
    engine::Transform& t = car->transform();
    for (const auto& decal : EditorDecalList) {
        // The stored position and rotation are relative to the car, while rays work in world
        // space. The ray passes through the decal's centre along its forward direction, and the
        // collider it meets becomes the part used for by-part painting; a miss leaves that null.
        const Vector3 centre = t.TransformPoint(decal->PaintPosition);
        const Vector3 direction = (t.rotation() * decal->DecalRot) * Vector3::forward;
        engine::RaycastHit hit;
        decal->PaintPointMeshCollider =
            GetRayCastHitCar(hit, centre - direction * kFarAway, direction) ? hit.collider : nullptr;
        UpdateDecalMesh(*decal);
        UpdateDecalRenderQueue(*decal);
    }

    // For display the colliders were needed only to find parts and file triangles, so they go at
    // once. The editor keeps them for raycasting touches.
    if (!isInEditor) {
        DestroyAddedCollider();
        if (body) body->set_isKinematic(wasKinematic);
    }
}

// Expects DestroyAddedCollider to have run: clearing the lists here forgets earlier colliders and
// layers without undoing them.
void DecalSystem::AttachPaintColliders(BaseCar& car) {
    paintColliders_.clear();
    addedColliders.clear();
    layerChanges_.clear();
    std::vector<GameObject*> parts;
    for (GameObject* part : {car.SpoilerGameObject.Get(), car.HoodGameObject.Get()})
        if (part) parts.push_back(part);
    for (GameObject* group : Utility::FindObjectByTagOnObject(&car.gameObject(), CarConstDefine::BatchingGroup))
        parts.push_back(group);

    for (GameObject* part : parts) {
        for (engine::MeshRenderer* renderer : part->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            if (!HasPaintableMaterial(*renderer)) continue;
            GameObject* owner = &renderer->gameObject();
            auto* collider = owner->GetComponent<engine::MeshCollider>();
            // A collider the part already had is used as it is and not listed in addedColliders,
            // so cleanup leaves it in place.
            if (!collider) {
                collider = owner->AddComponent<engine::MeshCollider>();
                if (auto* filter = owner->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh())
                    collider->SetMesh(filter->sharedMesh()->vertices(), filter->sharedMesh()->triangles());
                addedColliders.push_back(collider);
            }
            // A renderer can be reached through more than one part, for example a hood lying
            // inside a tagged group. The second visit is skipped, so its layers are not recorded
            // again.
            if (std::find(paintColliders_.begin(), paintColliders_.end(), engine::Ref<engine::Collider>(collider)) !=
                paintColliders_.end())
                continue;
            paintColliders_.push_back(collider);
            // The old layers must be noted before the next call overwrites them, for the owner and
            // its descendants alike.
            for (GameObject* go : owner->SelfAndDescendants(true)) layerChanges_.push_back({go, go->layer()});
            Utility::SetGameObjectAndChildrenLayer(owner, LayerManager::PaintDecalLayer);
        }
    }
}

void DecalSystem::DestroyAddedCollider() {
    for (const auto& collider : addedColliders)
        if (collider) engine::DestroyImmediate(collider.Get());
    addedColliders.clear();
    // Back to their own layers, last change first (an object changed twice ends as it began).
    for (auto it = layerChanges_.rbegin(); it != layerChanges_.rend(); ++it)
        if (it->object) it->object->set_layer(it->layer);
    layerChanges_.clear();
    paintColliders_.clear();
}

void DecalSystem::InitMesh() {
    BaseCar* car = currentCar.Get();
    if (!car) return;
    std::vector<GameObject*> parts =
        Utility::FindObjectByTagOnObject(&car->gameObject(), CarConstDefine::BatchingGroup);
    if (parts.empty()) return;
    for (GameObject* part : {car->HoodGameObject.Get(), car->SpoilerGameObject.Get()})
        if (part) parts.push_back(part);

    currenCarMeshTriangles.clear();
    ColliderToTriangleListMap.clear();
    const engine::Matrix4x4 carWorldToLocal = car->transform().worldToLocalMatrix();
    for (GameObject* part : parts) {
        for (engine::MeshRenderer* renderer : part->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            auto* filter = renderer->GetComponent<engine::MeshFilter>();
            const engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
            if (!mesh) continue;
            // Takes renderer-local points to world and then to car-local space. The gathered
            // triangles therefore stay valid when the car moves or turns.
            const engine::Matrix4x4 M = carWorldToLocal * renderer->transform().localToWorldMatrix();
            const auto& vertices = mesh->vertices();
            const auto& normals = mesh->normals();
            const auto* collider = renderer->GetComponent<engine::MeshCollider>();
            const auto& materials = renderer->sharedMaterials();
            // Materials and submeshes are paired by index and the shorter count ends the loop:
            // three materials on two submeshes give two rounds.
            for (size_t s = 0; s < materials.size() && static_cast<int>(s) < mesh->subMeshCount(); ++s) {
                if (!CarUtility::CanMaterialPaintDecal(materials[s].get())) continue;
                const std::vector<int>& indices = mesh->GetIndices(static_cast<int>(s));
                std::vector<DecalTriangle> triangles;
                triangles.reserve(indices.size() / 3);
                // Three indices make a triangle, and an incomplete tail is ignored: 7 indices give
                // two triangles.
                for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                    DecalTriangle tri;
                    const size_t a = static_cast<size_t>(indices[i]), b = static_cast<size_t>(indices[i + 1]),
                                 c = static_cast<size_t>(indices[i + 2]);
                    tri.pos1 = M.MultiplyPoint3x4(vertices[a]);
                    tri.pos2 = M.MultiplyPoint3x4(vertices[b]);
                    tri.pos3 = M.MultiplyPoint3x4(vertices[c]);
                    // Normals are read with the vertex indices, so they are used only when there
                    // is exactly one per vertex. They are not normalised here; the facing test
                    // needs only the sign of a dot product.
                    if (normals.size() == vertices.size()) {
                        tri.normal1 = M.MultiplyVector(normals[a]);
                        tri.normal2 = M.MultiplyVector(normals[b]);
                        tri.normal3 = M.MultiplyVector(normals[c]);
                    }
                    triangles.push_back(tri);
                }
                currenCarMeshTriangles.insert(currenCarMeshTriangles.end(), triangles.begin(), triangles.end());
                // Triangles of a renderer without its own collider have no part to be found by.
                if (collider) {
                    // Submeshes of one renderer share its collider, so their triangles are
                    // appended to the same list.
                    auto& filed = ColliderToTriangleListMap[ColliderKey(collider)];
                    filed.insert(filed.end(), triangles.begin(), triangles.end());
                }
            }
        }
    }
}

void DecalSystem::DropDecalsOutsideCar() {
    // Without triangles there is no box to test against, so all decals are kept.
    if (currenCarMeshTriangles.empty()) return;
    // Starts from a real vertex rather than the origin, which would otherwise be pulled into the
    // box even if the car lay elsewhere.
    engine::Bounds car(currenCarMeshTriangles.front().pos1, Vector3::zero);
    for (const DecalTriangle& t : currenCarMeshTriangles) {
        car.Encapsulate(t.pos1);
        car.Encapsulate(t.pos2);
        car.Encapsulate(t.pos3);
    }
    // Expand takes the growth of the full size, half of it on each side: 0.5 * 2 = 1 widens an
    // extent of -1 to 1 into -1.5 to 1.5.
    car.Expand(kCarSpaceMargin * 2);
    std::erase_if(EditorDecalList, [&](const std::shared_ptr<EditorDecal>& decal) {
        if (car.Contains(decal->PaintPosition)) return false;
        const Vector3& p = decal->PaintPosition;
        engine::Log::Warning("A decal at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                             std::to_string(p.z) + ") lies outside the car and is not shown");
        // The mesh object is a scene object of its own and would outlive the list entry, so it is
        // destroyed first.
        if (decal->DecalMeshObject) engine::DestroyImmediate(decal->DecalMeshObject.Get());
        return true;
    });
}

// Writes to hit only on success; on a miss, or with a zero direction, the caller's value is left
// untouched.
bool DecalSystem::GetRayCastHitCar(engine::RaycastHit& hit, const Vector3& origin, const Vector3& direction) const {
    if (direction.sqrMagnitude() == 0) return false;
    // Only this car's paintable parts: another car on the decal layer must not catch the ray.
    for (const engine::RaycastHit& h :
         engine::Physics::RaycastAll(origin, direction, engine::Physics::Infinity, LayerManager::PaintDecalMask)) {
        const bool ours = std::find(paintColliders_.begin(), paintColliders_.end(),
                                    engine::Ref<engine::Collider>(h.collider)) != paintColliders_.end();
        if (!ours) continue;
        hit = h;
        return true;
    }
    return false;
}

// The direction is in world space and the ray starts at the camera. Without a camera, nothing
// counts as touched.
bool DecalSystem::IsTouchedCar(const Vector3& direction) const {
    engine::Camera* camera = theCamera.Get();
    engine::RaycastHit hit;
    return camera && GetRayCastHitCar(hit, camera->transform().position(), direction);
}

// --- Building a decal ---

std::vector<DecalTriangle> DecalSystem::GetTrianglesAtDecal(const Vector3& position, const Quaternion& rotation,
                                                            float sizeX, float sizeY, const engine::Collider* collider,
                                                            std::vector<Vector2>& uvs, bool byPart) const {
    std::vector<DecalTriangle> result;
    static const std::vector<DecalTriangle> none;
    const std::vector<DecalTriangle>* candidates = &currenCarMeshTriangles;
    // By part, only the triangles filed under the given collider are considered. A null or unfiled
    // collider yields no triangles, not the whole car.
    if (byPart) {
        auto it = ColliderToTriangleListMap.find(ColliderKey(collider));
        candidates = collider && it != ColliderToTriangleListMap.end() ? &it->second : &none;
    }
    const Vector3 d = rotation * Vector3::forward;
    const Quaternion q = Quaternion::Inverse(rotation);
    std::array<Vector2, 3> scratch{};
    for (const DecalTriangle& t : *candidates) {
        // Keeps triangles whose three normals all point against the decal's direction. With d =
        // (0, 0, 1), a normal of (0, 0, -1) gives -1 and passes, while an edge-on normal gives 0
        // and fails. This keeps the picture from also appearing on the far side of the car.
        if (!(Vector3::Dot(d, t.normal1) < 0 && Vector3::Dot(d, t.normal2) < 0 && Vector3::Dot(d, t.normal3) < 0))
            continue;
        if (!DecalUtility::IsTriangleInQuad(t, position, q, sizeX, sizeY, scratch)) continue;
        result.push_back(t);
        // Three UVs are added per accepted triangle, in step with result, so UVs 3k to 3k + 2
        // belong to triangle k. The caller must pass an empty list, as it is not cleared here.
        uvs.insert(uvs.end(), scratch.begin(), scratch.end());
    }
    return result;
}

// Creates the decal object on first use and hands it back through decalObject; later calls refill
// the same mesh, so moving or scaling a decal keeps its object and material. If the decal covers
// no triangles, the object remains with an empty mesh.
void DecalSystem::CreateDecalMesh(const Vector3& position, const Quaternion& rotation, float sizeX, float sizeY,
                                  const engine::Collider* collider, engine::Ref<GameObject>& decalObject,
                                  int groupIndex, int pictureIndex, bool byPart) {
    std::vector<Vector2> uvs;
    const std::vector<DecalTriangle> triangles =
        GetTrianglesAtDecal(position, rotation, sizeX, sizeY, collider, uvs, byPart);
    if (!decalObject) decalObject = GameObject::Create("decal");
    GameObject* go = decalObject.Get();

    auto* filter = go->GetComponent<engine::MeshFilter>();
    if (!filter) {
        filter = go->AddComponent<engine::MeshFilter>();
        // The editor or display material is chosen once, when the components are added; later
        // rebuilds do not change it.
        go->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(DecalMaterial(IsInEditor));
    }
    std::shared_ptr<engine::Mesh> mesh = filter->sharedMesh();
    if (!mesh) {
        mesh = std::make_shared<engine::Mesh>("decal");
        mesh->MarkDynamic();
        filter->set_mesh(mesh);
    }

    std::vector<Vector3> vertices, normals;
    std::vector<int> indices;
    vertices.reserve(triangles.size() * 3);
    normals.reserve(triangles.size() * 3);
    indices.reserve(triangles.size() * 3);
    for (const DecalTriangle& t : triangles) {
        // Corners are not shared between triangles, so each one adds three vertices starting at k:
        // the second triangle gets indices 3, 4 and 5.
        const int k = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {t.pos1, t.pos2, t.pos3});
        normals.insert(normals.end(), {t.normal1, t.normal2, t.normal3});
        indices.insert(indices.end(), {k, k + 1, k + 2});
    }
    // The old contents go first because the new mesh may be smaller: indices up to 29 from ten
    // triangles would point past the 6 vertices of two.
    mesh->Clear();
    mesh->set_vertices(std::move(vertices));
    mesh->set_uv(std::move(uvs));
    mesh->set_triangles(std::move(indices));
    mesh->set_normals(std::move(normals));
    mesh->RecalculateBounds();

    if (engine::Material* material = DecalObjectMaterial(go)) {
        material->set_mainTexture(DecalUtility::LoadDecalPicture(groupIndex, pictureIndex));
        MaterialManager::SetMaterialCubeMapEvn(material);
    }
    // The vertices already carry their place on the car, so the object sits under the decal root
    // with no offset or rotation of its own; any would shift the picture off the surface.
    if (decalRootGo) {
        go->transform().SetParent(&decalRootGo->transform(), false);
        go->transform().set_localRotation(Quaternion::identity);
        go->transform().set_localPosition(Vector3::zero);
    }
}

void DecalSystem::UpdateDecalMesh(EditorDecal& decal) {
    CreateDecalMesh(decal.PaintPosition, decal.GetDecalRotWithAngle(), decal.SizeX, decal.SizeY,
                    decal.PaintPointMeshCollider.Get(), decal.DecalMeshObject, decal.DecalGroupIndex, decal.DecalIndex,
                    decal.PaintDecalByPart);
    // Paint comes after the mesh, since on a first build the object and its material do not exist
    // until CreateDecalMesh has run.
    UpdatedecalPaint(decal.DecalMeshObject.Get(), decal.Paint());
}

void DecalSystem::UpdatedecalPaint(GameObject* decalObject, const CarPaint& paint) {
    if (engine::Material* material = DecalObjectMaterial(decalObject)) CarUtility::SetMaterialPaint(material, paint);
}

// Later decals in the list get a higher queue and draw over earlier ones: index 2 gets
// StartRenderQueue + 2. When a decal is removed or reordered, the numbers of others shift, and
// their queues are right again only after this is called for them.
void DecalSystem::UpdateDecalRenderQueue(const EditorDecal& decal) {
    Utility::SetGameObjectRenderQueue(decal.DecalMeshObject.Get(), StartRenderQueue + GetDecalNumber(decal));
}

// Compares addresses, not contents, so a copy of a listed decal is not found and gives -1.
int DecalSystem::GetDecalNumber(const EditorDecal& decal) const {
    for (size_t i = 0; i < EditorDecalList.size(); ++i)
        if (EditorDecalList[i].get() == &decal) return static_cast<int>(i);
    return -1;
}

} // namespace DevAroridi
