#pragma once
#include "game/data/CarDecal.h"
#include "game/garage/EditorDecal.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
class Texture;
} // namespace engine

namespace DevAroridi {

class BaseCar;

using EditorDecals = std::vector<std::shared_ptr<EditorDecal>>;

// The decal system's static helpers: conversions between stored and shown decals, the car's
// decal root, picture aspects and the geometry tests of the projection.
class DecalUtility {
public:
    DecalUtility() = delete;

    // Appends one shown decal per usable stored decal. A decal naming a group or picture the
    // configuration lacks, or holding no usable position, rotation or size, is left out with a
    // log line; nothing stored changes.
    static void GetEditorDecals(const std::vector<CarDecal>& stored, EditorDecals& list);
    // The stored form; none for an empty list (a car whose decals were all deleted).
    static std::optional<std::vector<CarDecal>> GetCarDecals(const EditorDecals& list);

    // The car's direct child "DecalRootGO", made when missing.
    static engine::GameObject* GetOrCreateDecalRootGO(BaseCar* car);
    // The decal root after its children were destroyed at once.
    static engine::GameObject* ClearDecalRootChildGOs(BaseCar* car);
    // Width over height of a picture: the group's aspect when it has one, else the texture's.
    // 1 when the group or picture is unknown or has no texture.
    static float GetDecalApsect(int groupIndex, int pictureIndex);
    // The texture of a picture; null when the group, picture or file is missing.
    static std::shared_ptr<engine::Texture> LoadDecalPicture(int groupIndex, int pictureIndex);

    // Whether the triangle overlaps the decal rectangle (centre pos, inverse rotation q, sizes);
    // on overlap the vertices' texture coordinates are written into uv.
    static bool IsTriangleInQuad(const DecalTriangle& triangle, const engine::Vector3& pos, const engine::Quaternion& q,
                                 float sizeX, float sizeY, std::array<engine::Vector2, 3>& uv);
    // Barycentric test: the two edges through A count as inside, the edge opposite A does not.
    static bool PointInTriangle(const engine::Vector2& P, const engine::Vector2& A, const engine::Vector2& B,
                                const engine::Vector2& C);
    // Whether segments p1-p2 and p3-p4 meet (end points count; parallel ones never meet).
    static bool FasterLineSegmentIntersection(const engine::Vector2& p1, const engine::Vector2& p2,
                                              const engine::Vector2& p3, const engine::Vector2& p4);
    // Ray against triangle (Möller-Trumbore, epsilon 0.0001).
    static bool Intersect(const engine::Vector3& p1, const engine::Vector3& p2, const engine::Vector3& p3,
                          const engine::Ray& ray);
};

} // namespace DevAroridi
