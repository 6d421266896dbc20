#include "game/vehicle/DravelSkidmarks.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace DevAroridi;
using engine::Vector3;

namespace {

class SkidmarksTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        marks = engine::GameObject::Create("skidmarksGameObject")->AddComponent<DravelSkidmarks>();
    }

    // Lays a straight trail of `count` marks along +z, 0.5 m apart; returns the last number.
    int Trail(int count, int last = -1, float intensity = 0.5f) {
        for (int i = 0; i < count; ++i) {
            last = marks->AddSkidMark(Vector3(0, 0, z), Vector3::up, intensity, last);
            z += 0.5f;
        }
        return last;
    }

    // Quads drawn: those with some alpha.
    int VisibleQuads() const {
        const auto& colors = marks->mesh->colors();
        int n = 0;
        for (size_t q = 0; q + 3 < colors.size(); q += 4)
            if (colors[q].a > 0 || colors[q + 2].a > 0) ++n;
        return n;
    }

    DravelSkidmarks* marks = nullptr;
    float z = 0;
};

TEST_F(SkidmarksTest, ATrailDrawsOnceItsSecondMarkExistsAndStopsWhenBroken) {
    Trail(1);
    Frames(1);
    EXPECT_EQ(VisibleQuads(), 0);
    EXPECT_EQ(marks->mesh->vertexCount(), 2000);
    EXPECT_EQ(marks->mesh->triangles().size(), 3000u);

    marks->numMarks = 0;
    z = 0;
    int last = Trail(3);
    Frames(1);
    EXPECT_EQ(VisibleQuads(), 2);
    // The first mark took the second one's edge points: 0.25 m wide across the trail.
    const auto& v = marks->mesh->vertices();
    EXPECT_NEAR((v[0] - v[1]).magnitude(), 0.25f, 1e-5f);
    EXPECT_NEAR(v[0].y, 0.02f, 1e-6f); // lifted off the road
    EXPECT_EQ(marks->mesh->uv()[3], engine::Vector2(1, 1));
    EXPECT_NEAR(marks->mesh->colors()[2].a, 0.5f, 1e-6f);

    // The wheel stops slipping: new trails start, nothing joins the old one.
    Trail(1);     // a lone mark
    Trail(1, -1); // another lone mark
    (void)last;
    Frames(1);
    EXPECT_EQ(VisibleQuads(), 2);
}

TEST_F(SkidmarksTest, IntensityIsClampedAndNegativeMarksAreRejected) {
    int first = marks->AddSkidMark(Vector3::zero, Vector3::up, 3.0f, -1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(marks->skidmarks[0].intensity, 1.0f);
    EXPECT_EQ(marks->AddSkidMark(Vector3(0, 0, 1), Vector3::up, -0.1f, first), -1);
    EXPECT_EQ(marks->numMarks, 1);
}

TEST_F(SkidmarksTest, OnlyTheLast500MarksAreDrawnAndTheMeshKeepsItsSize) {
    struct Case {
        int marks;
        int quads;
    };
    // One long trail: n marks give n − 1 joins. A join is drawn only while its previous mark
    // is newer than numMarks − 500, so once the ring is full the join to its oldest mark is
    // dropped as well: never more than 498.
    for (Case c : {Case{499, 498}, Case{500, 498}, Case{501, 498}, Case{1000, 498}}) {
        SCOPED_TRACE(c.marks);
        marks->numMarks = 0;
        marks->skidmarks = {};
        z = 0;
        Trail(c.marks);
        Frames(1);
        EXPECT_EQ(VisibleQuads(), c.quads);
        EXPECT_EQ(marks->mesh->vertexCount(), 4 * DravelSkidmarks::maxMarks);
        EXPECT_EQ(marks->mesh->triangles().size(), 6u * DravelSkidmarks::maxMarks);
    }
}

TEST_F(SkidmarksTest, MeshIsRebuiltOnlyAfterNewMarks) {
    Trail(2);
    Frames(1);
    uint64_t version = marks->mesh->version();
    Frames(2);
    EXPECT_EQ(marks->mesh->version(), version);
    Trail(1, 1);
    Frames(1);
    EXPECT_NE(marks->mesh->version(), version);
}

// Rebuilding after every frame reuses the mesh's arrays: a trail laid one mark a frame, past the
// ring's end, draws the same mesh as the same trail laid in a single frame.
TEST_F(SkidmarksTest, ATrailLaidFrameByFrameDrawsAsTheSameTrailLaidAtOnce) {
    for (int count : {3, 300, 501, 700}) {
        SCOPED_TRACE(count);
        auto* byFrame = engine::GameObject::Create("byFrame")->AddComponent<DravelSkidmarks>();
        auto* atOnce = engine::GameObject::Create("atOnce")->AddComponent<DravelSkidmarks>();
        Frames(1);
        int a = -1, b = -1;
        for (int i = 0; i < count; ++i) {
            const Vector3 pos(0.01f * static_cast<float>(i % 7), 0, 0.5f * static_cast<float>(i));
            a = byFrame->AddSkidMark(pos, Vector3::up, 0.1f + 0.001f * static_cast<float>(i % 500), a);
            Frames(1);
        }
        for (int i = 0; i < count; ++i) {
            const Vector3 pos(0.01f * static_cast<float>(i % 7), 0, 0.5f * static_cast<float>(i));
            b = atOnce->AddSkidMark(pos, Vector3::up, 0.1f + 0.001f * static_cast<float>(i % 500), b);
        }
        Frames(1);
        const engine::Mesh& x = *byFrame->mesh;
        const engine::Mesh& y = *atOnce->mesh;
        EXPECT_EQ(x.vertices(), y.vertices());
        EXPECT_EQ(x.normals(), y.normals());
        EXPECT_EQ(x.tangents(), y.tangents());
        EXPECT_EQ(x.colors(), y.colors());
        EXPECT_EQ(x.uv(), y.uv());
        EXPECT_EQ(x.triangles(), y.triangles());
        EXPECT_EQ(x.bounds().min(), y.bounds().min());
        EXPECT_EQ(x.bounds().max(), y.bounds().max());
        // The newest join ends at the newest mark's edges.
        const int quads = std::min(count - 1, DravelSkidmarks::maxMarks - 2);
        const auto& newest = byFrame->skidmarks[(count - 1) % DravelSkidmarks::maxMarks];
        if (count <= DravelSkidmarks::maxMarks) {
            EXPECT_EQ(x.vertices()[4 * (quads - 1) + 2], newest.posl);
            EXPECT_EQ(x.vertices()[4 * (quads - 1) + 3], newest.posr);
        }
        engine::DestroyImmediate(&byFrame->gameObject());
        engine::DestroyImmediate(&atOnce->gameObject());
    }
}

// After each frame the mesh is what a full rebuild of the ring gives, however the marks came:
// the rebuild after a frame writes only the quads whose marks changed or moved.
TEST_F(SkidmarksTest, EachFramesMeshIsTheFullRebuildOfItsRing) {
    struct Case {
        const char* name;
        int wheels;     // trails laid side by side, one mark each a frame
        int breakEvery; // a trail starts again after this many marks; 0: never
        int frames;
    };
    for (Case c : {Case{"one trail past the ring's end", 1, 0, 620}, Case{"four trails side by side", 4, 0, 300},
                   Case{"trails that break and start again", 4, 7, 200},
                   Case{"one mark a frame into many short trails", 1, 2, 600}}) {
        SCOPED_TRACE(c.name);
        auto* laid = engine::GameObject::Create("laid")->AddComponent<DravelSkidmarks>();
        auto* whole = engine::GameObject::Create("whole")->AddComponent<DravelSkidmarks>();
        Frames(1);
        std::vector<int> last(static_cast<size_t>(c.wheels), -1);
        for (int f = 0; f < c.frames; ++f) {
            for (int w = 0; w < c.wheels; ++w) {
                int& l = last[static_cast<size_t>(w)];
                if (c.breakEvery > 0 && f % c.breakEvery == 0) l = -1;
                const Vector3 pos(static_cast<float>(w) + 0.01f * static_cast<float>(f % 5), 0,
                                  0.5f * static_cast<float>(f));
                l = laid->AddSkidMark(pos, Vector3::up, 0.2f + 0.001f * static_cast<float>(f % 400), l);
            }
            Frames(1);
            whole->skidmarks = laid->skidmarks;
            whole->numMarks = laid->numMarks;
            whole->RebuildMesh();
            const engine::Mesh& x = *laid->mesh;
            const engine::Mesh& y = *whole->mesh;
            ASSERT_EQ(x.vertices(), y.vertices()) << "frame " << f;
            ASSERT_EQ(x.normals(), y.normals()) << "frame " << f;
            ASSERT_EQ(x.tangents(), y.tangents()) << "frame " << f;
            ASSERT_EQ(x.colors(), y.colors()) << "frame " << f;
            ASSERT_EQ(x.uv(), y.uv()) << "frame " << f;
            ASSERT_EQ(x.triangles(), y.triangles()) << "frame " << f;
            ASSERT_EQ(x.bounds().min(), y.bounds().min()) << "frame " << f;
            ASSERT_EQ(x.bounds().max(), y.bounds().max()) << "frame " << f;
        }
        engine::DestroyImmediate(&laid->gameObject());
        engine::DestroyImmediate(&whole->gameObject());
    }
}

// A trail's first mark takes its edge points from the mark joined to it; a second mark joined
// to it moves them, so the quad drawn from the first join changes too, a frame later.
TEST_F(SkidmarksTest, AMarkThatMovesATrailStartRedrawsTheQuadsFromIt) {
    const int start = marks->AddSkidMark(Vector3(0, 0, 0), Vector3::up, 0.5f, -1);
    marks->AddSkidMark(Vector3(0, 0, 1), Vector3::up, 0.5f, start); // along +z
    Frames(1);
    Vector3 edge = marks->mesh->vertices()[0];
    EXPECT_NEAR(std::abs(edge.x), 0.125f, 1e-5f);
    EXPECT_NEAR(edge.z, 1, 1e-5f);
    marks->AddSkidMark(Vector3(1, 0, 0), Vector3::up, 0.5f, start); // along +x
    Frames(1);
    edge = marks->mesh->vertices()[0];
    EXPECT_NEAR(edge.x, 1, 1e-5f);
    EXPECT_NEAR(std::abs(edge.z), 0.125f, 1e-5f);
    EXPECT_EQ(VisibleQuads(), 2);
}

} // namespace
