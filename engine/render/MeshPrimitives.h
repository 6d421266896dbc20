#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <memory>

namespace engine {

class Mesh;

// Simple shapes with normals and uvs, centred on the origin unless said otherwise; used by
// .mesh.json files and by code that needs a stand-in model. Faces wind clockwise seen from
// outside, as RecalculateNormals expects.
class MeshPrimitives {
public:
    // 24 vertices, so each face has its own normals and a full 0..1 uv square.
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one, const Vector3& center = Vector3::zero);
    // A latitude/longitude sphere; the seam repeats its vertices so uvs wrap cleanly.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Closed cylinder around `axis` (0 x, 1 y, 2 z); caps have their own vertices.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24, int axis = 1);
    // A grid in the xz plane facing +y; uvs run 0..1 along x and z.
    static std::shared_ptr<Mesh> Plane(const Vector2& size = Vector2::one, int segmentsX = 1, int segmentsZ = 1);
    // A rectangle in the xy plane facing -z, towards a camera that looks along +z.
    static std::shared_ptr<Mesh> Quad(const Vector2& size = Vector2::one);
};

} // namespace engine
