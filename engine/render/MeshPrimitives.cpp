/*
 * Generates simple shapes by adding vertices to a Builder, joining them with index triples and
 * letting Build move the arrays into a named Mesh. Box and Quad use the indices that Add returns,
 * while the grid-like shapes compute them from the order in which their loops add vertices. Those
 * loops and the index arithmetic after them must therefore change together. Counts that are too
 * small are raised to a usable minimum instead of failing.
 */
#include "engine/render/MeshPrimitives.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Positions, normals and uvs are parallel arrays; Add extends all three, so one index addresses a
// whole vertex. Build moves the arrays out, so a Builder makes one mesh.
struct Builder {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int Add(const Vector3& p, const Vector3& n, const Vector2& t) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<int>(vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); }

    std::shared_ptr<Mesh> Build(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->set_vertices(std::move(vertices));
        mesh->set_normals(std::move(normals));
        mesh->set_uv(std::move(uv));
        mesh->set_triangles(std::move(triangles));
        return mesh;
    }
};

// One face of a box: seen from outside, `up` is up and right is Cross(up, -normal).
void Face(Builder& b, const Vector3& center, const Vector3& normal, const Vector3& up, const Vector3& half) {
    // For normal (0,0,-1) and up (0,1,0) this gives (1,0,0). All three vectors lie along axes, so
    // scaling each by half picks out the half extent in its own direction.
    Vector3 right = Vector3::Cross(up, -normal);
    Vector3 u = Vector3::Scale(right, half), v = Vector3::Scale(up, half), c = center + Vector3::Scale(normal, half);
    int bl = b.Add(c - u - v, normal, {0, 0});
    int tl = b.Add(c - u + v, normal, {0, 1});
    int tr = b.Add(c + u + v, normal, {1, 1});
    int br = b.Add(c + u - v, normal, {1, 0});
    // Both triangles share the diagonal from bl to tr and run clockwise seen from outside.
    b.Triangle(bl, tl, tr);
    b.Triangle(bl, tr, br);
}

} // namespace

std::shared_ptr<Mesh> MeshPrimitives::Box(const Vector3& size, const Vector3& center) {
    Builder b;
    const Vector3 half = size * 0.5f;
    Face(b, center, Vector3::back, Vector3::up, half);
    Face(b, center, Vector3::forward, Vector3::up, half);
    Face(b, center, Vector3::left, Vector3::up, half);
    Face(b, center, Vector3::right, Vector3::up, half);
    // The top and bottom need a horizontal up vector: one parallel to the normal would make the
    // cross product zero and flatten the face.
    Face(b, center, Vector3::up, Vector3::forward, half);
    Face(b, center, Vector3::down, Vector3::back, half);
    return b.Build("Box");
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // With a single ring there would be just the two poles, and the loop below would skip both
    // triangles of each cell.
    rings = std::max(2, rings);
    Builder b;
    // Both loops include their end value, so the last column lies on the first but has u = 1
    // instead of 0. The defaults give 17 rows of 25, or 425 vertices.
    for (int i = 0; i <= rings; ++i) {
        float theta = Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            b.Add(n * radius, n,
                  {static_cast<float>(j) / static_cast<float>(segments),
                   1 - static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    // Seen from outside, growing phi runs to the right and growing i runs down.
    const int row = segments + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // With 24 segments a row holds 25 vertices, so cell i = 1, j = 2 has tl 27, tr 28, bl
            // 52 and br 53.
            int tl = i * row + j, tr = tl + 1, bl = tl + row, br = bl + 1;
            if (i > 0) b.Triangle(tl, tr, br);         // the top row would be a point at the pole
            if (i < rings - 1) b.Triangle(tl, br, bl); // and so would the bottom row
        }
    return b.Build("Sphere");
}

// Built upright around y; another axis is handled by turning the finished vertices at the end.
std::shared_ptr<Mesh> MeshPrimitives::Cylinder(float radius, float height, int segments, int axis) {
    segments = std::max(3, segments);
    Builder b;
    const float top = height * 0.5f;
    auto ring = [&](int j) {
        float phi = 2 * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
        return Vector3(std::cos(phi), 0, std::sin(phi));
    };
    for (int j = 0; j <= segments; ++j) {
        Vector3 n = ring(j);
        float u = static_cast<float>(j) / static_cast<float>(segments);
        b.Add(n * radius + Vector3(0, top, 0), n, {u, 1});
        b.Add(n * radius - Vector3(0, top, 0), n, {u, 0});
    }
    for (int j = 0; j < segments; ++j) {
        // The side adds a top and a bottom vertex per column, so column j sits at 2j and 2j + 1: j
        // = 1 gives tl 2, bl 3, tr 4, br 5.
        int tl = 2 * j, bl = tl + 1, tr = tl + 2, br = tl + 3;
        b.Triangle(tl, tr, br);
        b.Triangle(tl, br, bl);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const Vector3 n = cap == 0 ? Vector3::up : Vector3::down;
        const int center = b.Add(n * top, n, {0.5f, 0.5f});
        // Taken after the centre vertex is added, so it is the index of the first rim vertex.
        const int first = static_cast<int>(b.vertices.size());
        for (int j = 0; j <= segments; ++j) {
            Vector3 r = ring(j);
            // Maps the rim to a circle inside the uv square: direction (1,0,0) gets uv (1, 0.5).
            b.Add(r * radius + n * top, n, {0.5f + r.x * 0.5f, 0.5f + r.z * 0.5f});
        }
        // From above, growing phi turns anticlockwise, so the top cap steps backwards.
        for (int j = 0; j < segments; ++j) {
            if (cap == 0) b.Triangle(center, first + j + 1, first + j);
            else b.Triangle(center, first + j, first + j + 1);
        }
    }
    // Normals are turned with the positions to stay perpendicular to the surface. A rotation keeps
    // the winding, so the triangles need no change.
    if (axis != 1) {
        Quaternion turn = Quaternion::FromToRotation(Vector3::up, axis == 0 ? Vector3::right : Vector3::forward);
        for (Vector3& v : b.vertices) v = turn * v;
        for (Vector3& n : b.normals) n = turn * n;
    }
    return b.Build("Cylinder");
}

// size.y is the depth along z. Subtracting 0.5 centres the grid, so a width of 10 runs from -5 to
// 5.
std::shared_ptr<Mesh> MeshPrimitives::Plane(const Vector2& size, int segmentsX, int segmentsZ) {
    segmentsX = std::max(1, segmentsX);
    segmentsZ = std::max(1, segmentsZ);
    Builder b;
    for (int iz = 0; iz <= segmentsZ; ++iz)
        for (int ix = 0; ix <= segmentsX; ++ix) {
            float u = static_cast<float>(ix) / static_cast<float>(segmentsX);
            float v = static_cast<float>(iz) / static_cast<float>(segmentsZ);
            b.Add({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, Vector3::up, {u, v});
        }
    // From above (+z up the page, +x to the right).
    const int row = segmentsX + 1;
    for (int iz = 0; iz < segmentsZ; ++iz)
        for (int ix = 0; ix < segmentsX; ++ix) {
            // Rows grow towards +z, so the upper corners are one row further on: with 2 segments
            // along x, cell ix = 1 of the first row has bl 1, br 2, tl 4 and tr 5.
            int bl = iz * row + ix, br = bl + 1, tl = bl + row, tr = tl + 1;
            b.Triangle(tl, tr, br);
            b.Triangle(tl, br, bl);
        }
    return b.Build("Plane");
}

// Uses the corner order of Face; a size of (2, 1) puts the corners at x = ±1 and y = ±0.5.
std::shared_ptr<Mesh> MeshPrimitives::Quad(const Vector2& size) {
    Builder b;
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    int bl = b.Add({-hx, -hy, 0}, Vector3::back, {0, 0});
    int tl = b.Add({-hx, hy, 0}, Vector3::back, {0, 1});
    int tr = b.Add({hx, hy, 0}, Vector3::back, {1, 1});
    int br = b.Add({hx, -hy, 0}, Vector3::back, {1, 0});
    b.Triangle(bl, tl, tr);
    b.Triangle(bl, tr, br);
    return b.Build("Quad");
}

} // namespace engine
