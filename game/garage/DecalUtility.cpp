/*
 * Turns stored decal records into the shared objects the editor works on and back, and decides
 * which mesh triangles a decal covers. Records pass a validity check on the way in, while the way
 * out copies fields directly. The overlap test flattens a triangle into the decal's plane, then
 * tries the point and segment tests from cheapest to most costly. No state is kept here: groups
 * come from the configuration, textures from the resource manager, and the decal root is found by
 * name among the car's children.
 */
#include "game/garage/DecalUtility.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace DevAroridi {

using engine::Vector2;
using engine::Vector3;

namespace {

bool Finite(float v) { return std::isfinite(v); }

const DecalGroup* Group(int groupIndex) {
    const auto& groups = ConfigFileManager::Instance().GetDecalGroups();
    if (groupIndex < 0 || static_cast<size_t>(groupIndex) >= groups.size()) return nullptr;
    return &groups[static_cast<size_t>(groupIndex)];
}

// Why a stored decal cannot be shown, or null when it can.
const char* Unusable(const CarDecal& d) {
    const DecalGroup* group = Group(d.DecalGroupIndex);
    if (!group) return "its group is not configured";
    if (d.DecalIndex >= group->DecalList.size()) return "its picture is not in its group";
    const CarQuaternion& q = d.DecalRot;
    if (!Finite(d.Pos.x) || !Finite(d.Pos.y) || !Finite(d.Pos.z)) return "its position is not a number";
    // A squared length under 1e-8, meaning a length under 0.0001, gives no direction that could be
    // normalised when the decal is built.
    if (!Finite(q.x) || !Finite(q.y) || !Finite(q.z) || !Finite(q.w) ||
        q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-8f)
        return "it has no rotation";
    if (!Finite(d.SizeX) || !Finite(d.SizeY) || !Finite(d.Angle)) return "its size or angle is not a number";
    return nullptr;
}

} // namespace

// Skipped records leave no gap, so positions can differ between the two lists: if record 1 of 0, 1
// and 2 is unusable, record 2 is appended right after record 0.
void DecalUtility::GetEditorDecals(const std::vector<CarDecal>& stored, EditorDecals& list) {
    for (size_t i = 0; i < stored.size(); ++i) {
        const CarDecal& d = stored[i];
        if (const char* why = Unusable(d)) {
            engine::Log::Warning("Decal " + std::to_string(i) + " (group " + std::to_string(d.DecalGroupIndex) +
                                 ", picture " + std::to_string(d.DecalIndex) + ") is not shown: " + why);
            continue;
        }
        auto decal = std::make_shared<EditorDecal>();
        decal->Angle = d.Angle;
        decal->DecalGroupIndex = d.DecalGroupIndex;
        decal->DecalIndex = d.DecalIndex;
        // The check above rejects only lengths near zero, so a quaternion of length 2 gets this
        // far and is scaled to 1 here.
        decal->DecalRot = engine::Quaternion(d.DecalRot.x, d.DecalRot.y, d.DecalRot.z, d.DecalRot.w).normalized();
        // Needs DecalGroupIndex set first, since the group decides how much of the paint is taken.
        decal->SetPaint(d.paint);
        decal->PaintPosition = Vector3(d.Pos.x, d.Pos.y, d.Pos.z);
        decal->SizeX = d.SizeX;
        decal->SizeY = d.SizeY;
        decal->DecalText = d.text;
        decal->PaintDecalByPart = d.PaintDecalByPart;
        list.push_back(std::move(decal));
    }
}

std::optional<std::vector<CarDecal>> DecalUtility::GetCarDecals(const EditorDecals& list) {
    if (list.empty()) return std::nullopt;
    std::vector<CarDecal> stored;
    stored.reserve(list.size());
    // Later decals draw on top, so the list's order has to survive in the record.
    for (const auto& decal : list) {
        CarDecal d;
        d.Angle = decal->Angle;
        // The stored indices are narrower than int: only groups 0 to 255 and pictures 0 to 65535
        // come back unchanged.
        d.DecalGroupIndex = static_cast<uint8_t>(decal->DecalGroupIndex);
        d.DecalIndex = static_cast<uint16_t>(decal->DecalIndex);
        d.DecalRot = CarQuaternion{decal->DecalRot.x, decal->DecalRot.y, decal->DecalRot.z, decal->DecalRot.w};
        d.paint = decal->Paint();
        d.Pos = CarVec3{decal->PaintPosition.x, decal->PaintPosition.y, decal->PaintPosition.z};
        d.SizeX = decal->SizeX;
        d.SizeY = decal->SizeY;
        d.text = decal->DecalText;
        d.PaintDecalByPart = decal->PaintDecalByPart;
        stored.push_back(std::move(d));
    }
    return stored;
}

engine::GameObject* DecalUtility::GetOrCreateDecalRootGO(BaseCar* car) {
    if (!car) return nullptr;
    for (engine::Transform* child : car->transform().children())
        if (child->gameObject().name() == "DecalRootGO") return &child->gameObject();
    engine::GameObject* root = engine::GameObject::Create("DecalRootGO");
    // With no world pose kept and an identity local pose, the root's space is the car's own space,
    // the one decal positions are stored in.
    root->transform().SetParent(&car->transform(), false);
    root->transform().set_localPosition(Vector3::zero);
    root->transform().set_localRotation(engine::Quaternion::identity);
    root->transform().set_localScale(Vector3::one);
    return root;
}

engine::GameObject* DecalUtility::ClearDecalRootChildGOs(BaseCar* car) {
    engine::GameObject* root = GetOrCreateDecalRootGO(car);
    // The loop below reads childCount again after each removal, so a child has to go at once; a
    // postponed removal would leave the count above zero and the loop would not end.
    if (!root) return nullptr;
    while (root->transform().childCount() > 0) engine::DestroyImmediate(&root->transform().GetChild(0)->gameObject());
    return root;
}

std::shared_ptr<engine::Texture> DecalUtility::LoadDecalPicture(int groupIndex, int pictureIndex) {
    const DecalGroup* group = Group(groupIndex);
    if (!group || pictureIndex < 0 || static_cast<size_t>(pictureIndex) >= group->DecalList.size() ||
        !ResourcesManager::Instance)
        return nullptr;
    auto texture = std::dynamic_pointer_cast<engine::Texture>(
        ResourcesManager::Instance->LoadDecalTexture(group->DecalList[static_cast<size_t>(pictureIndex)]));
    // A decal's triangles reach past its rectangle: the picture must not repeat there.
    if (texture) texture->set_wrapMode(engine::TextureWrapMode::Clamp);
    return texture;
}

float DecalUtility::GetDecalApsect(int groupIndex, int pictureIndex) {
    const DecalGroup* group = Group(groupIndex);
    if (!group) return 1;
    const auto texture = LoadDecalPicture(groupIndex, pictureIndex);
    // Tested before the texture, so a group's aspect applies even when the picture cannot be
    // loaded.
    if (group->UseGroupAspect) return group->GroupAspect;
    if (!texture || texture->height() == 0) return 1;
    // Converted before dividing: 256 by 512 gives 0.5, where integer division would give 0.
    return static_cast<float>(texture->width()) / static_cast<float>(texture->height());
}

bool DecalUtility::IsTriangleInQuad(const DecalTriangle& triangle, const Vector3& pos, const engine::Quaternion& q,
                                    float sizeX, float sizeY, std::array<Vector2, 3>& uv) {
    // q undoes the decal's rotation, after which x and y lie in its rectangle and z is depth. Only
    // x and y are used from here on, so this test says nothing about how far away the triangle is
    // or which way it faces.
    const Vector3 a = q * (triangle.pos1 - pos);
    const Vector3 b = q * (triangle.pos2 - pos);
    const Vector3 c = q * (triangle.pos3 - pos);
    const Vector2 t[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    const float hx = sizeX * 0.5f;
    const float hy = sizeY * 0.5f;

    // Three cases are tried in turn: a vertex inside the rectangle, a rectangle corner inside the
    // triangle (a large triangle covering the decal), and crossing edges (a long thin triangle
    // passing through with neither).
    bool overlap = false;
    for (const Vector2& p : t)
        if (std::fabs(p.x) < hx && std::fabs(p.y) < hy) overlap = true;
    // Listed around the outline, so that neighbouring entries, wrapping at the end, form the four
    // edges for the segment test.
    const Vector2 corners[4] = {{hx, hy}, {hx, -hy}, {-hx, -hy}, {-hx, hy}};
    if (!overlap) {
        for (const Vector2& corner : corners)
            if (PointInTriangle(corner, t[0], t[1], t[2])) {
                overlap = true;
                break;
            }
    }
    if (!overlap) {
        for (int e = 0; e < 3 && !overlap; ++e)
            for (int r = 0; r < 4 && !overlap; ++r)
                overlap = FasterLineSegmentIntersection(t[e], t[(e + 1) % 3], corners[r], corners[(r + 1) % 4]);
    }
    if (!overlap) return false;
    // Maps the rectangle to 0..1 and lets outside vertices go beyond it: with sizeX 2, x = -1
    // gives 0, x = 1 gives 1 and x = 3 gives 2. Without an overlap uv is left untouched.
    for (int i = 0; i < 3; ++i) uv[static_cast<size_t>(i)] = Vector2((t[i].x + hx) / sizeX, (t[i].y + hy) / sizeY);
    return true;
}

// u is the weight of C and v that of B. For A (0,0), B (1,0), C (0,1), the point (0.25,0.25) has
// both at 0.25 and is inside, while (0.5,0.5) sums to 1 and is outside.
bool DecalUtility::PointInTriangle(const Vector2& P, const Vector2& A, const Vector2& B, const Vector2& C) {
    const Vector2 e0 = C - A;
    const Vector2 e1 = B - A;
    const Vector2 e2 = P - A;
    const float d00 = Vector2::Dot(e0, e0);
    const float d01 = Vector2::Dot(e0, e1);
    const float d02 = Vector2::Dot(e0, e2);
    const float d11 = Vector2::Dot(e1, e1);
    const float d12 = Vector2::Dot(e1, e2);
    const float inv = 1 / (d00 * d11 - d01 * d01);
    const float u = (d11 * d02 - d01 * d12) * inv;
    // Written as a negated comparison so that NaN, which a zero denominator can produce, is
    // rejected too; u < 0 would let it through.
    if (!(u >= 0)) return false;
    const float v = (d00 * d12 - d01 * d02) * inv;
    if (!(v >= 0)) return false;
    return u + v < 1;
}

bool DecalUtility::FasterLineSegmentIntersection(const Vector2& p1, const Vector2& p2, const Vector2& p3,
                                                 const Vector2& p4) {
    const Vector2 a = p2 - p1;
    const Vector2 b = p3 - p4;
    const Vector2 c = p1 - p3;
    // alpha / f and beta / f are the meeting point's fractions along the two segments, and
    // comparing with f avoids the division. For (0,0)-(2,0) and (1,-1)-(1,1), f is 4 and both
    // others are 2, so they meet halfway. A negative f reverses the comparisons.
    const float f = a.y * b.x - a.x * b.y;
    if (f == 0) return false;
    const float alpha = b.y * c.x - b.x * c.y;
    const float beta = a.x * c.y - a.y * c.x;
    if (f > 0) return alpha >= 0 && alpha <= f && beta >= 0 && beta <= f;
    return alpha <= 0 && alpha >= f && beta <= 0 && beta >= f;
}

bool DecalUtility::Intersect(const Vector3& p1, const Vector3& p2, const Vector3& p3, const engine::Ray& ray) {
    constexpr float kEpsilon = 0.0001f;
    const Vector3 e1 = p2 - p1;
    const Vector3 e2 = p3 - p1;
    const Vector3 h = Vector3::Cross(ray.direction, e2);
    const float det = Vector3::Dot(e1, h);
    // Near zero the ray runs along the triangle's plane. Either sign is accepted otherwise, so
    // both faces can be hit.
    if (det > -kEpsilon && det < kEpsilon) return false;
    const Vector3 s = ray.origin - p1;
    const float u = Vector3::Dot(s, h) / det;
    if (u < 0 || u > 1) return false;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(ray.direction, q) / det;
    if (v < 0 || u + v > 1) return false;
    // The distance along the ray must be positive, so triangles behind the origin or touching it
    // do not count.
    return Vector3::Dot(e2, q) / det > kEpsilon;
}

} // namespace DevAroridi
