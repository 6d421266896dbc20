#pragma once
#include "game/data/CarDecal.h"
#include "game/data/CarPaint.h"
#include "game/garage/DecalUtility.h"
#include "game/garage/EditorDecal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Collider;
} // namespace engine

namespace DevAroridi {

class BaseCar;

// Projects decals onto a car: the triangles of the car's paintable surfaces that face the
// projection and overlap the decal's rectangle become a mesh, hung under the car's
// "DecalRootGO" so it follows the car. Every car built with decals in its record is decorated
// once at assembly; the garage's decal editor decorates the show car in editor mode and then
// edits its decals (adding, picking, dragging, scaling, rotating, painting, deleting).
//
// Everything kept is in the car's own space. While decorating, the car's paintable parts get
// mesh colliders on the decal layer (27) for the rays that place decals; only the colliders made
// here are removed afterwards, and the parts go back to their own layers.
class DecalSystem {
public:
    static constexpr int MaxDecalCount = 50;
    static constexpr int StartRenderQueue = 3100;
    static constexpr float DragFactor = 5.0f;

    static DecalSystem& Instance();

    engine::Ref<engine::Camera> theCamera;
    EditorDecals EditorDecalList;
    std::shared_ptr<EditorDecal> currentDecal;
    engine::Vector3 currentDecalOKPosition;
    std::vector<DecalTriangle> currenCarMeshTriangles;
    // The same triangles filed by the mesh collider of the renderer they came from.
    std::unordered_map<uint64_t, std::vector<DecalTriangle>> ColliderToTriangleListMap;
    engine::Ref<BaseCar> currentCar;
    engine::Ref<engine::GameObject> decalRootGo;
    // The decal-layer colliders made for the last Init (those the car already had are not here).
    std::vector<engine::Ref<engine::Collider>> addedColliders;
    bool IsInEditor = false;
    std::shared_ptr<EditorDecal> touchStartDecal;
    bool isDragingObject = false;
    bool isDragingCamera = false;
    std::optional<CarPaint> LastSelectPaint;

    // --- Projection ---
    void Init(BaseCar* car, bool isInEditor);
    void InitMesh();
    std::vector<DecalTriangle> GetTrianglesAtDecal(const engine::Vector3& position, const engine::Quaternion& rotation,
                                                   float sizeX, float sizeY, const engine::Collider* collider,
                                                   std::vector<engine::Vector2>& uvs, bool byPart) const;
    void CreateDecalMesh(const engine::Vector3& position, const engine::Quaternion& rotation, float sizeX, float sizeY,
                         const engine::Collider* collider, engine::Ref<engine::GameObject>& decalObject, int groupIndex,
                         int pictureIndex, bool byPart);
    void UpdateDecalMesh(EditorDecal& decal);
    static void UpdatedecalPaint(engine::GameObject* decalObject, const CarPaint& paint);
    void UpdateDecalRenderQueue(const EditorDecal& decal);
    int GetDecalNumber(const EditorDecal& decal) const;
    int CurrentDecalsCount() const { return static_cast<int>(EditorDecalList.size()); }
    std::shared_ptr<EditorDecal> GetCurrentDecal() const { return currentDecal; }
    std::optional<std::vector<CarDecal>> GetCarDecals() const { return DecalUtility::GetCarDecals(EditorDecalList); }
    // Removes the decal-layer colliders made here and puts the parts back on their layers.
    void DestroyAddedCollider();
    void ReleaseAll() { DestroyAddedCollider(); }
    // A ray (unlimited) against the current car's paintable parts only.
    bool GetRayCastHitCar(engine::RaycastHit& hit, const engine::Vector3& origin,
                          const engine::Vector3& direction) const;
    bool IsTouchedCar(const engine::Vector3& direction) const;

    // --- Editing (the decal editor) ---
    // A decal where the camera looks; null when the view's centre is not on the car.
    std::shared_ptr<EditorDecal> AddDecal(int groupIndex, int pictureIndex);
    void ChangeDecalTexture(int groupIndex, int pictureIndex);
    void Select(const std::shared_ptr<EditorDecal>& decal);
    // The decal under a ray from the camera along `direction`; the latest in the list wins.
    std::shared_ptr<EditorDecal> GetTouchDecal(const engine::Vector3& direction) const;
    void OnTouchDecalStart(const engine::Vector3& direction);
    void OnTouchDecalUp(const engine::Vector3& direction);
    void OnDragDecalStart(const engine::Vector3& direction);
    void OnDragDecal(const engine::Vector3& direction, const engine::Vector3& move);
    void OnDragDecalEnd(const engine::Vector3& direction);
    void UpdateDecalLookDir();
    void ScaleDecal(float dx, float dy);
    void RotateDecal(float dx, float dy);
    void SetCurrentDecalPaint(const CarPaint& paint);
    void SwitchDecalByParts();
    void DoneCurrentDecal();
    void DeleteCurrentDecal();
    void DeleteAllDecals();

    // Forgets the car and every decal (a restart, tests).
    void Reset();

    // The key a collider is filed under.
    static uint64_t ColliderKey(const engine::Collider* collider);

private:
    DecalSystem() = default;
    void AttachPaintColliders(BaseCar& car);
    // Drops decals whose place lies outside the car (a record made for another body, or damaged).
    void DropDecalsOutsideCar();
    void LockCamera(bool locked) const;

    struct LayerChange {
        engine::Ref<engine::GameObject> object;
        int layer = 0;
    };
    // Every collider on the decal layer for the current car, its own ones included.
    std::vector<engine::Ref<engine::Collider>> paintColliders_;
    std::vector<LayerChange> layerChanges_;
};

} // namespace DevAroridi
