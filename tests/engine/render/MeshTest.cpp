/*
 * Exercises a mesh from its raw arrays up to combined meshes. Vertices go in first, because
 * triangle indices are checked against them; bounds, normals and the version number then follow
 * from what was set. ExpectNormalsMatchWinding is the shared yardstick: it recomputes normals from
 * the triangles and compares them with the stored ones, for primitives as well as for combined
 * meshes. Refused input is observed through a LogCapture, which counts the errors while the mesh
 * keeps its former content.
 */
#include "engine/render/Mesh.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshPrimitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Every vertex normal points the way the triangles around it face (by their winding). Vertices
// no triangle uses (the seam's copy of a sphere's pole) have nothing to agree with.
void ExpectNormalsMatchWinding(const Mesh& mesh, float minDot, const std::string& what) {
    // Works on a copy, since recalculating overwrites the very normals that are to be compared.
    Mesh recalculated(mesh);
    recalculated.RecalculateNormals();
    // ASSERT leaves this helper only; the calling test carries on with its next check.
    ASSERT_EQ(mesh.normals().size(), mesh.vertices().size()) << what;
    for (size_t i = 0; i < mesh.normals().size(); ++i) {
        EXPECT_NEAR(mesh.normals()[i].magnitude(), 1.0f, 1e-4f) << what << " vertex " << i;
        // A vertex without triangles gets a zero normal here. Its dot product would be 0 and fail
        // the limit below, so it is skipped after its own length has been checked.
        if (recalculated.normals()[i] == Vector3::zero) continue;
        // Both vectors have length 1, so the dot product is the cosine of the angle between them:
        // 0.9 allows about 26 degrees, 0.999 about 2.6.
        EXPECT_GT(Vector3::Dot(mesh.normals()[i], recalculated.normals()[i]), minDot) << what << " vertex " << i;
    }
}

// The order of the corners decides the side the normal is on: (0,0,0), (0,1,0), (1,0,0) gives
// (0,0,-1), and swapping the last two would give (0,0,1).
std::shared_ptr<Mesh> Triangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    auto m = std::make_shared<Mesh>("tri");
    m->set_vertices({a, b, c});
    m->set_triangles({0, 1, 2});
    m->RecalculateNormals();
    return m;
}

} // namespace

// The three vertices are chosen so that each axis takes its minimum and its maximum from different
// ones: the minimum is x from the first, y from the second and z from the third.
TEST(Mesh, BoundsFollowTheVertices) {
    Mesh mesh;
    EXPECT_EQ(mesh.bounds(), Bounds());
    mesh.set_vertices({{-1, 0, 2}, {3, -2, 1}, {0, 5, 0}});
    mesh.set_triangles({0, 1, 2}); // assigning triangles recalculates the bounds
    EXPECT_EQ(mesh.bounds().min(), Vector3(-1, -2, 0));
    EXPECT_EQ(mesh.bounds().max(), Vector3(3, 5, 2));

    // A cleared mesh still has one sub-mesh, an empty one, so index 0 stays valid for
    // GetTriangles.
    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_EQ(mesh.subMeshCount(), 1);
    EXPECT_TRUE(mesh.GetTriangles(0).empty());
    EXPECT_EQ(mesh.bounds(), Bounds());
}

TEST(Mesh, PrimitivesFaceOutwardWithTheirWinding) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mesh>()> make;
        bool closed; // normals point away from the centre
    };
    const Case cases[] = {
        {"box",
         [] {
             return MeshPrimitives::Box({2, 1, 3});
         },
         true},
        {"sphere", [] { return MeshPrimitives::Sphere(1, 12, 8); }, true},
        {"cylinder y", [] { return MeshPrimitives::Cylinder(0.5f, 2, 10, 1); }, true},
        {"cylinder x", [] { return MeshPrimitives::Cylinder(0.5f, 2, 10, 0); }, true},
        {"cylinder z", [] { return MeshPrimitives::Cylinder(0.5f, 2, 10, 2); }, true},
        {"plane",
         [] {
             return MeshPrimitives::Plane({4, 2}, 3, 2);
         },
         false},
        {"quad",
         [] {
             return MeshPrimitives::Quad({2, 1});
         },
         false},
    };
    for (const Case& c : cases) {
        auto mesh = c.make();
        // The limit is looser than the 0.999 used for flat faces below: on a sphere or cylinder
        // the smooth normal of a vertex may differ from the average of the flat triangles that
        // meet there.
        ExpectNormalsMatchWinding(*mesh, 0.9f, c.name);
        // An open shape can't pass the next check: the quad lies in z = 0 with its normal along z,
        // so the dot product with its vertices is 0.
        if (!c.closed) continue;
        for (size_t i = 0; i < mesh->vertices().size(); ++i) {
            // The shapes are centred on the origin, so a vertex position is also the direction
            // from the centre outward.
            EXPECT_GT(Vector3::Dot(mesh->normals()[i], mesh->vertices()[i]), 0) << c.name << " vertex " << i;
        }
    }
    EXPECT_EQ(MeshPrimitives::Plane()->normals()[0], Vector3::up);
    EXPECT_EQ(MeshPrimitives::Quad()->normals()[0], Vector3::back); // faces a camera looking along +z
}

TEST(Mesh, SettersRefuseArraysThatDoNotFit) {
    Mesh mesh("m");
    mesh.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.set_triangles({0, 1, 2});
    // Starts after the valid set-up, so the count below covers just the five refused calls.
    LogCapture log;

    // One normal for three vertices: the array is dropped whole, not padded.
    mesh.set_normals({{0, 0, 1}});
    EXPECT_TRUE(mesh.normals().empty());
    // Three vertices allow indices 0 to 2. The refused list leaves the earlier triangle in place,
    // as does the next one, whose length is no multiple of 3.
    mesh.set_triangles({0, 1, 3});
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 1, 2}));
    mesh.set_triangles({0, 1});
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 1, 2}));
    mesh.set_vertices({{0, 0, 0}, {1, 0, 0}}); // the triangle uses vertex 2
    EXPECT_EQ(mesh.vertexCount(), 3);
    // The mesh has one sub-mesh, so index 1 is refused; SetTriangles doesn't add sub-meshes,
    // set_subMeshCount must come first.
    mesh.SetTriangles({0, 1, 2}, 1);
    EXPECT_EQ(mesh.subMeshCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 5);

    // Growing the vertices grows the other arrays with them.
    mesh.set_uv({{0, 0}, {1, 0}, {0, 1}});
    // The uv array goes from 3 to 4 entries, while normals, which were never accepted, stay empty
    // instead of being created.
    mesh.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    EXPECT_EQ(mesh.uv().size(), 4u);
    EXPECT_TRUE(mesh.normals().empty());
}

TEST(Mesh, SubMeshesAndColours) {
    Mesh mesh;
    mesh.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.set_subMeshCount(2);
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({1, 3, 2}, 1);
    // The combined list is the sub-meshes' lists joined in order. Setting it as a whole, as below,
    // folds the mesh back into one sub-mesh.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2}));
    mesh.set_triangles({2, 1, 0});
    EXPECT_EQ(mesh.subMeshCount(), 1);

    // Colours may be set in one form and read in the other: a byte of 255 reads as 1.0.
    mesh.set_colors32({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}});
    EXPECT_EQ(mesh.colors()[1], Color(0, 1, 0, 1));
    EXPECT_EQ(mesh.colors32()[3], Color32(255, 255, 255, 0));
}

TEST(Mesh, CombineMovesVerticesAndNormalsByTheMatrices) {
    auto box = MeshPrimitives::Box({1, 1, 1});
    auto quad = MeshPrimitives::Quad({1, 1});
    const Matrix4x4 boxPlace = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 1, 1});
    const Matrix4x4 quadPlace = Matrix4x4::Translate({0, 0, 5});

    Mesh combined;
    // The first flag merges everything into one sub-mesh, the second applies the matrices. With
    // false and true each instance gets its own sub-mesh, and the 24 box vertices are followed by
    // the 4 of the quad.
    combined.CombineMeshes({{box, 0, boxPlace}, {quad, 0, quadPlace}}, false, true);
    ASSERT_EQ(combined.vertexCount(), 28);
    ASSERT_EQ(combined.subMeshCount(), 2);
    // Indices are shifted by the vertices already copied, so the quad's own 0 to 3 become 24 to
    // 27.
    for (int i : combined.GetTriangles(0)) EXPECT_LT(i, 24);
    for (int i : combined.GetTriangles(1)) EXPECT_GE(i, 24);
    // The box, turned a quarter about y, is 1 wide in x and 2 deep in z around (10, 0, 0).
    EXPECT_EQ(combined.bounds().min(), Vector3(-0.5f, -0.5f, -1));
    // x comes from the box (10 + 0.5) and z from the quad at 5, so both instances must have been
    // moved.
    EXPECT_EQ(combined.bounds().max(), Vector3(10.5f, 0.5f, 5));
    EXPECT_EQ(combined.vertices()[24], Vector3(-0.5f, -0.5f, 5));
    // The helper also demands unit length, which the box's scale of 2 must not disturb.
    ExpectNormalsMatchWinding(combined, 0.999f, "combined");

    Mesh merged;
    merged.CombineMeshes({{box, 0, boxPlace}, {quad, 0, quadPlace}}, true, true);
    EXPECT_EQ(merged.subMeshCount(), 1);
    EXPECT_EQ(merged.GetTriangles(0).size(), box->GetTriangles(0).size() + quad->GetTriangles(0).size());

    Mesh unmoved;
    unmoved.CombineMeshes({{box, 0, boxPlace}}, true, false);
    EXPECT_EQ(unmoved.vertices(), box->vertices());
}

TEST(Mesh, CombineThroughAMirrorKeepsFacesOutward) {
    auto quad = MeshPrimitives::Quad({1, 1});
    Mesh mirrored;
    // Negating x turns the winding round but leaves the quad's normal (0,0,-1) as it is. Unless
    // the index order is reversed as well, the recomputed normals point along +z and the dot
    // product is -1.
    mirrored.CombineMeshes({{quad, 0, Matrix4x4::Scale({-1, 1, 1})}});
    EXPECT_EQ(mirrored.normals()[0], Vector3::back);
    ExpectNormalsMatchWinding(mirrored, 0.999f, "mirrored");
}

TEST(Mesh, CombineCopiesOnlyTheVerticesOfTheChosenSubMesh) {
    auto two = std::make_shared<Mesh>("two");
    two->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    two->set_subMeshCount(2);
    two->SetTriangles({0, 1, 2}, 0);
    two->SetTriangles({3, 5, 4}, 1);

    LogCapture log;
    Mesh part;
    // Sub-mesh 7 of two and the null mesh are each skipped with an error, and the valid instance
    // is still combined.
    part.CombineMeshes(
        {{two, 1, Matrix4x4::identity}, {two, 7, Matrix4x4::identity}, {nullptr, 0, Matrix4x4::identity}});
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(part.vertices(), (std::vector<Vector3>{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}));
    // Vertices 3, 4 and 5 become 0, 1 and 2 in their old order, so the triangle 3, 5, 4 becomes 0,
    // 2, 1.
    EXPECT_EQ(part.GetTriangles(0), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(part.normals().empty()); // nobody had normals

    // An attribute one instance lacks is filled in for it.
    auto lit = Triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    Mesh mixed;
    mixed.CombineMeshes({{two, 0, Matrix4x4::identity}, {lit, 0, Matrix4x4::identity}});
    // Three vertices come from each mesh. The first three have no normals and get zero; those of
    // the lit triangle start at index 3.
    ASSERT_EQ(mixed.normals().size(), 6u);
    EXPECT_EQ(mixed.normals()[0], Vector3::zero);
    EXPECT_EQ(mixed.normals()[3], Vector3::back);
}

TEST(Mesh, ClearIntoHandsTheArraysOverAndSettingThemBackRestoresTheMesh) {
    const std::vector<Vector3> quad{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 1}};
    struct Case {
        const char* name;
        bool normals, colors, twoSubMeshes;
    };
    for (Case c : {Case{"positions only", false, false, false}, Case{"with normals", true, false, false},
                   Case{"with colours", false, true, false}, Case{"two sub-meshes", true, true, true}}) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        mesh.set_vertices(quad);
        if (c.normals) mesh.set_normals(std::vector<Vector3>(4, Vector3::up));
        if (c.colors) mesh.set_colors(std::vector<Color>(4, Color(0, 0, 0, 0.5f)));
        if (c.twoSubMeshes) {
            mesh.set_subMeshCount(2);
            mesh.SetTriangles({0, 2, 1}, 0);
            mesh.SetTriangles({2, 3, 1}, 1);
        } else {
            mesh.set_triangles({0, 2, 1, 2, 3, 1});
        }
        // Both are read before ClearInto, which empties the mesh and changes the version.
        const std::vector<int> triangles = mesh.triangles();
        const uint64_t version = mesh.version();

        // The caller's arrays: what the mesh does not have stays as it was.
        std::vector<Vector3> v, n{Vector3::one};
        std::vector<Vector4> t{Vector4(1, 0, 0, 1)};
        std::vector<Color> col;
        std::vector<Vector2> uv{Vector2(1, 1)};
        std::vector<int> tri;
        mesh.ClearInto(v, n, t, col, uv, tri);
        EXPECT_EQ(mesh.vertexCount(), 0);
        EXPECT_EQ(mesh.subMeshCount(), 1);
        EXPECT_TRUE(mesh.triangles().empty());
        EXPECT_EQ(mesh.bounds().size(), Vector3::zero);
        // The number has to differ, so that a holder of the old one can tell that the content
        // changed.
        EXPECT_NE(mesh.version(), version);
        EXPECT_EQ(v, quad);
        // Both branches above give the same flat list, so two sub-meshes come back joined and
        // their division is lost.
        EXPECT_EQ(tri, triangles);
        EXPECT_EQ(n, c.normals ? std::vector<Vector3>(4, Vector3::up) : std::vector<Vector3>{Vector3::one});
        EXPECT_EQ(col.size(), c.colors ? 4u : 0u);
        EXPECT_EQ(t.size(), 1u);
        EXPECT_EQ(uv.size(), 1u);

        Mesh back;
        // Vertices go first: set_triangles checks its indices against them and then recalculates
        // the bounds.
        back.set_vertices(std::move(v));
        back.set_triangles(std::move(tri));
        EXPECT_EQ(back.vertices(), quad);
        EXPECT_EQ(back.triangles(), triangles);
        EXPECT_EQ(back.bounds().max(), Vector3(1, 2, 1));
    }
}
