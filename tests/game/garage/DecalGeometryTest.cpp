// Decal projection as geometry: which triangles a decal's rectangle covers, the mesh and texture
// coordinates built from them, and the stored and shown forms of a car's decals.
#include "game/data/ConfigFileManager.h"
#include "game/frame/FrameRegistration.h"
#include "game/frame/ResourcesManager.h"
#include "game/garage/DecalSystem.h"
#include "game/garage/DecalUtility.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Render.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace DevAroridi;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Builds a triangle in the plane z = 0 with one normal for all three corners. The default normal
// points to negative z, which faces a projection with no rotation, since that looks along positive
// z.
DecalTriangle Triangle(Vector2 a, Vector2 b, Vector2 c, Vector3 normal = Vector3(0, 0, -1)) {
    DecalTriangle t;
    t.pos1 = Vector3(a.x, a.y, 0);
    t.pos2 = Vector3(b.x, b.y, 0);
    t.pos3 = Vector3(c.x, c.y, 0);
    t.normal1 = t.normal2 = t.normal3 = normal;
    return t;
}

TEST(DecalGeometry, ATriangleOverlapsTheRectangleByAVertexACornerOrAnEdge) {
    // A 2 x 1 rectangle at the origin: x in (-1, 1), y in (-0.5, 0.5).
    struct Case {
        const char* what;
        Vector2 a, b, c;
        bool overlaps;
    };
    // The first three overlaps need different tests to be found. The first has a vertex in the
    // rectangle. The second has none, but holds the rectangle's corners. The sliver has neither:
    // where it leaves at x = 1 it is about 0.07 to each side of the axis, far from the corners at
    // 0.5, so only crossing edges give it away. In the fourth, the edge runs along x + y = 1.4 and
    // the corner (1, 0.5) adds up to 1.5, just beyond it.
    const Case cases[] = {
        {"a vertex inside", {0, 0}, {3, 0}, {0, 3}, true},
        {"around the whole rectangle", {-5, -5}, {5, -5}, {0, 5}, true},
        {"a thin sliver crossing it", {-3, 0}, {3, 0.1f}, {3, -0.1f}, true},
        {"cutting off one corner", {0.4f, 1}, {1.4f, 0}, {3, 3}, true},
        {"wholly outside", {2, 2}, {3, 2}, {2, 3}, false},
        {"beside it, nearly touching", {1.01f, -2}, {3, -2}, {1.01f, 2}, false},
        {"touching a corner with its first vertex", {1, 0.5f}, {3, 0.5f}, {1, 3}, true},
        {"degenerate, outside", {2, 2}, {3, 3}, {4, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The value -7 cannot come from these cases by chance, so any write on a miss would show.
        std::array<Vector2, 3> uv{Vector2(-7, -7), Vector2(-7, -7), Vector2(-7, -7)};
        // The arguments after the triangle are the rectangle's centre, its inverse rotation, its
        // width and its height. The coordinates come back through uv.
        EXPECT_EQ(
            DecalUtility::IsTriangleInQuad(Triangle(c.a, c.b, c.c), Vector3::zero, Quaternion::identity, 2, 1, uv),
            c.overlaps);
        if (!c.overlaps) EXPECT_EQ(uv[0], Vector2(-7, -7)) << "the coordinates stay untouched";
    }
}

TEST(DecalGeometry, TextureCoordinatesRunFromTheLowerLeftCornerAndTrianglesStayWhole) {
    std::array<Vector2, 3> uv;
    ASSERT_TRUE(DecalUtility::IsTriangleInQuad(Triangle({0, 0}, {3, 0}, {0, 3}), Vector3::zero, Quaternion::identity, 2,
                                               1, uv));
    // A coordinate is the distance from the lower left corner divided by the side. For the origin
    // that is (0 + 1) / 2 and (0 + 0.5) / 1.
    EXPECT_EQ(uv[0], Vector2(0.5f, 0.5f));
    // The triangle is not cut at the rectangle's edge, so a vertex at x = 3 gives (3 + 1) / 2 = 2.
    EXPECT_EQ(uv[1], Vector2(2, 0.5f)) << "beyond the rectangle: past 1";
    // Likewise upwards: (3 + 0.5) / 1 = 3.5.
    EXPECT_EQ(uv[2], Vector2(0.5f, 3.5f));
    ASSERT_TRUE(DecalUtility::IsTriangleInQuad(Triangle({-1, -0.5f}, {1, 0.5f}, {0.2f, 0}), Vector3::zero,
                                               Quaternion::identity, 2, 1, uv));
    // Opposite corners of the rectangle map to opposite corners of the picture, which fixes both
    // its origin and its scale.
    EXPECT_EQ(uv[0], Vector2(0, 0));
    EXPECT_EQ(uv[1], Vector2(1, 1));

    // The rectangle turned a quarter about its projection axis and moved: the vertex at its new
    // upper right is (1, 1) of the picture.
    const Quaternion rot = Quaternion::AngleAxis(90, Vector3::forward);
    const Vector3 centre(10, 0, 0);
    // The upper right corner (1, 0.5) is turned first and moved second. A quarter turn takes it to
    // (-0.5, 1), and the centre then brings it to (9.5, 1).
    const Vector3 corner = centre + rot * Vector3(1, 0.5f, 0);
    // Built for its normals; the three positions are replaced right after.
    DecalTriangle t = Triangle({0, 0}, {0, 0}, {0, 0});
    t.pos1 = corner;
    t.pos2 = centre;
    t.pos3 = centre + rot * Vector3(-1, 0, 0);
    // The function expects the inverse of the decal's rotation, which turns the vertices back into
    // the rectangle's own frame. The corner is (1, 0.5) again there, and so (1, 1) of the picture.
    ASSERT_TRUE(DecalUtility::IsTriangleInQuad(t, centre, Quaternion::Inverse(rot), 2, 1, uv));
    EXPECT_NEAR(uv[0].x, 1, 1e-5f);
    EXPECT_NEAR(uv[0].y, 1, 1e-5f);
    // The second vertex is the centre itself and stays in the middle of the picture, however the
    // rectangle is turned.
    EXPECT_NEAR(uv[1].x, 0.5f, 1e-5f);
}

TEST(DecalGeometry, PointInTriangleCountsTheEdgesThroughTheFirstVertexOnly) {
    const Vector2 A(0, 0), B(4, 0), C(0, 4);
    struct Case {
        Vector2 p;
        bool inside;
    };
    // A point can be written as shares of A-B and A-C. It is inside if neither share is negative
    // and their sum is below 1. (2, 0) has 0.5 and 0 and counts; (2, 2) has 0.5 and 0.5, which
    // makes exactly 1 and does not. The edge opposite A is therefore open, while the two edges
    // through A are closed.
    const Case cases[] = {
        {{1, 1}, true},         {{2, 0}, true} /* on A-B */,  {{0, 2}, true} /* on A-C */,
        {{0, 0}, true} /* A */, {{2, 2}, false} /* on B-C */, {{3, 3}, false},
        {{-1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecalUtility::PointInTriangle(c.p, A, B, C), c.inside) << c.p.x << "," << c.p.y;
    // A degenerate triangle decides with infinities or NaN, and NaN says no.
    EXPECT_FALSE(DecalUtility::PointInTriangle({1, 1}, {0, 0}, {1, 1}, {2, 2}));
}

TEST(DecalGeometry, SegmentsMeetWhenTheyCrossOrTouchButNeverWhenParallel) {
    struct Case {
        const char* what;
        Vector2 p1, p2, p3, p4;
        bool meet;
    };
    // Ends count as part of a segment: in the T, the second segment starts at (1, 0), halfway
    // along the first. Parallel segments have no single meeting point, so even the collinear pair
    // that shares the stretch from 1 to 2 gives false. A caller that cares about such overlaps
    // needs another test for them.
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"touching at an end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
        {"a T", {0, 0}, {2, 0}, {1, 0}, {1, 5}, true},
        {"apart", {0, 0}, {1, 0}, {2, 1}, {3, 5}, false},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"collinear and overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecalUtility::FasterLineSegmentIntersection(c.p1, c.p2, c.p3, c.p4), c.meet) << c.what;
        // Swapping the two segments must not change the answer, so callers need not mind which one
        // they pass first.
        EXPECT_EQ(DecalUtility::FasterLineSegmentIntersection(c.p3, c.p4, c.p1, c.p2), c.meet) << c.what << ", swapped";
    }
}

TEST(DecalGeometry, TheRayTriangleTestHitsInFrontOnly) {
    // The triangle lies at z = 5 and its slanted edge runs along x + y = 1. The point (0.2, 0.2)
    // falls inside, and (0.8, 0.8), which adds up to 1.6, falls beyond that edge.
    const Vector3 a(0, 0, 5), b(1, 0, 5), c(0, 1, 5);
    EXPECT_TRUE(DecalUtility::Intersect(a, b, c, engine::Ray(Vector3(0.2f, 0.2f, 0), Vector3::forward)));
    // The line through this ray does cross the triangle, but five units behind the start, so the
    // sign of the distance has to be checked.
    EXPECT_FALSE(DecalUtility::Intersect(a, b, c, engine::Ray(Vector3(0.2f, 0.2f, 10), Vector3::forward))) << "behind";
    EXPECT_FALSE(DecalUtility::Intersect(a, b, c, engine::Ray(Vector3(0.8f, 0.8f, 0), Vector3::forward))) << "beside";
    // The ray runs parallel to the triangle's plane, where no distance to it can be worked out.
    // The answer must be a plain no.
    EXPECT_FALSE(DecalUtility::Intersect(a, b, c, engine::Ray(Vector3(0, 0, 0), Vector3::right))) << "edge-on";
}

// The decal system on a known set of car triangles, with the game's decal groups and pictures.
class DecalSystemTest : public EngineTest {
protected:
    // The resource root, the types and the loaders have to be in place before anything is loaded,
    // and ResourcesManager can be added once the types are registered. The configuration and
    // DecalSystem are singletons that outlive a test, so both are emptied to give each test a
    // fresh start.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::RegisterRenderTypes();
        engine::RegisterRenderLoaders();
        RegisterFrame();
        ConfigFileManager::Instance().Clear();
        engine::GameObject::Create("Main")->AddComponent<ResourcesManager>();
        DecalSystem::Instance().Reset();
    }
    // The singletons are emptied while the engine is still up, because the decal system can hold
    // objects that belong to it. The base class takes the engine down last.
    void TearDown() override {
        DecalSystem::Instance().Reset();
        ConfigFileManager::Instance().Clear();
        EngineTest::TearDown();
    }
};

TEST_F(DecalSystemTest, OnlyTrianglesFacingTheProjectionAreDecorated) {
    DecalSystem& decals = DecalSystem::Instance();
    // Its normal is opposite to the projection along positive z, and its corners lie well within
    // the 2 x 2 rectangle used below, so nothing but the facing rule can exclude its variants.
    const DecalTriangle facing = Triangle({-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f});
    DecalTriangle away = facing;
    away.normal1 = away.normal2 = away.normal3 = Vector3(0, 0, 1);
    DecalTriangle edgeOn = facing;
    // One corner is enough to rule a triangle out: all three normals have to face the projection,
    // and a right angle does not count as facing.
    edgeOn.normal2 = Vector3(1, 0, 0); // one normal at a right angle to the projection
    DecalTriangle faraway = Triangle({5, 5}, {6, 5}, {5, 6});
    // The triangles are set directly in place of a car's mesh, which leaves the test free of any
    // model file.
    decals.currenCarMeshTriangles = {facing, away, edgeOn, faraway};

    std::vector<Vector2> uvs;
    const auto hit = decals.GetTrianglesAtDecal(Vector3::zero, Quaternion::identity, 2, 2, nullptr, uvs, false);
    ASSERT_EQ(hit.size(), 1u);
    // The variants share the positions of the first triangle, so it is the count of one above that
    // shows they were left out.
    EXPECT_EQ(hit[0].pos2, facing.pos2);
    // The coordinates come as one flat list with three for each triangle found, in the same order.
    EXPECT_EQ(uvs.size(), 3u);
    EXPECT_TRUE(decals.GetTrianglesAtDecal(Vector3::zero, Quaternion::identity, 2, 2, nullptr, uvs, true).empty())
        << "by part without a part: nothing";
}

TEST_F(DecalSystemTest, TheDecalMeshHoldsTheCoveredTrianglesUnsharedWithTheirCoordinates) {
    DecalSystem& decals = DecalSystem::Instance();
    const DecalTriangle first = Triangle({-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f});
    const DecalTriangle second = Triangle({0, 0.5f}, {0.5f, -0.5f}, {1.5f, 0.5f});
    // The triangle that is missed stands between the two that are covered, so the result also
    // shows that leaving one out does not upset the order or the indices.
    decals.currenCarMeshTriangles = {first, Triangle({7, 7}, {8, 7}, {7, 8}), second};
    // Empty at first: the call creates the object and stores it here, and a later call with the
    // same reference reuses it.
    engine::Ref<engine::GameObject> object;
    decals.CreateDecalMesh(Vector3::zero, Quaternion::identity, 2, 2, nullptr, object, 0, 2, false);
    ASSERT_TRUE(object);
    const auto& mesh = *object->GetComponent<engine::MeshFilter>()->sharedMesh();
    // The triangles share two corners, yet there are six vertices and not four. Every triangle
    // keeps its own three, so the indices simply count up and each vertex has its own normal and
    // coordinate.
    EXPECT_EQ(mesh.vertices(),
              (std::vector<Vector3>{first.pos1, first.pos2, first.pos3, second.pos1, second.pos2, second.pos3}));
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(mesh.uv().size(), 6u);
    // With a 2 x 2 rectangle, the corner at -0.5 gives (-0.5 + 1) / 2 = 0.25 both ways.
    EXPECT_EQ(mesh.uv()[0], Vector2(0.25f, 0.25f));
    // The last vertex, (1.5, 0.5), lies outside the rectangle: (1.5 + 1) / 2 = 1.25 across and
    // (0.5 + 1) / 2 = 0.75 up.
    EXPECT_EQ(mesh.uv()[5], Vector2(1.25f, 0.75f));
    EXPECT_EQ(mesh.normals()[4], Vector3(0, 0, -1));

    // Nothing covered: the mesh empties and the object stays.
    decals.CreateDecalMesh(Vector3(50, 0, 0), Quaternion::identity, 2, 2, nullptr, object, 0, 2, false);
    // The mesh is fetched again from the object, so the check does not depend on whether the old
    // mesh was emptied or replaced.
    EXPECT_EQ(object->GetComponent<engine::MeshFilter>()->sharedMesh()->vertexCount(), 0);
}

TEST_F(DecalSystemTest, StoredDecalsThatCannotBeShownAreLeftOutWithALogLine) {
    const auto& groups = ConfigFileManager::Instance().GetDecalGroups();
    ASSERT_GE(groups.size(), 5u);
    CarDecal good;
    good.DecalGroupIndex = 0;
    good.DecalIndex = 1;
    // No turn at all, written out in full. With all four parts at zero it would not be a rotation,
    // and that is one of the faults tried below.
    good.DecalRot = CarQuaternion{0, 0, 0, 1};
    good.SizeX = good.SizeY = 1;
    CarDecal pastPictures = good;
    // The size of the list is the first index past its end, the nearest value that must be
    // refused. The group index below uses the same boundary.
    pastPictures.DecalIndex = static_cast<uint16_t>(groups[0].DecalList.size());
    CarDecal pastGroups = good;
    pastGroups.DecalGroupIndex = static_cast<uint8_t>(groups.size());
    CarDecal noRotation = good;
    noRotation.DecalRot = CarQuaternion{0, 0, 0, 0};
    CarDecal notANumber = good;
    // Comparisons with NaN are false, so a simple range check can let it through. It has to be
    // looked for as such.
    notANumber.Pos.x = std::numeric_limits<float>::quiet_NaN();

    engine::LogCapture log;
    EditorDecals shown;
    // Usable decals stand between and after the bad ones, so stopping at the first bad entry would
    // give too few.
    DecalUtility::GetEditorDecals({pastPictures, good, pastGroups, noRotation, notANumber, good}, shown);
    ASSERT_EQ(shown.size(), 2u) << "the usable ones, in their order";
    EXPECT_EQ(shown[0]->DecalIndex, 1);
    // One line for each of the four left out and none for the two good ones.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains("picture is not in its group"));
    EXPECT_TRUE(log.Contains("group is not configured"));
}

TEST_F(DecalSystemTest, AGroupThatCannotBeColouredKeepsItsPicturesWhiteWithTheStoredMetallic) {
    const auto& groups = ConfigFileManager::Instance().GetDecalGroups();
    int fixedGroup = -1, colourGroup = -1;
    // The conditional picks which variable is assigned, so each ends up with the last group of its
    // kind.
    for (size_t g = 0; g < groups.size(); ++g) (groups[g].CanColor ? colourGroup : fixedGroup) = static_cast<int>(g);
    ASSERT_GE(fixedGroup, 0) << "the configuration has a group of fixed colours";
    CarDecal d;
    d.DecalRot = CarQuaternion{0, 0, 0, 1};
    d.paint = CarPaint{10, 20, 30, 255, 99};
    EditorDecals shown;
    d.DecalGroupIndex = static_cast<uint8_t>(fixedGroup);
    DecalUtility::GetEditorDecals({d}, shown);
    d.DecalGroupIndex = static_cast<uint8_t>(colourGroup);
    // The second call adds to the list and does not clear it, so the decal of the fixed group
    // stays at 0 and this one comes at 1.
    DecalUtility::GetEditorDecals({d}, shown);
    ASSERT_EQ(shown.size(), 2u);
    // The three colour values are raised to 255, which leaves the picture's own colours as they
    // are. The metallic value, 99, is kept because it does not tint the picture.
    EXPECT_EQ(shown[0]->Paint(), (CarPaint{255, 255, 255, 255, 99}));
    EXPECT_EQ(shown[1]->Paint(), (CarPaint{10, 20, 30, 255, 99}));
}

TEST_F(DecalSystemTest, SavingGivesNoneForNoDecalsAndKeepsEveryValue) {
    // No decals are stored as no value, not as an empty list, so a caller has to check the result
    // before reading it.
    EXPECT_FALSE(DecalUtility::GetCarDecals({}).has_value());
    auto decal = std::make_shared<EditorDecal>();
    decal->DecalGroupIndex = 3;
    // More than a byte can hold, so a narrower field on the way would turn it into 44.
    decal->DecalIndex = 300;
    decal->PaintPosition = Vector3(0.1f, 0.7f, -1.2f);
    // A quarter turn about the vertical axis. Its parts differ from their neighbours, so a
    // mixed-up order in the stored form would show.
    decal->DecalRot = Quaternion(0, 0.7071068f, 0, 0.7071068f);
    decal->SizeX = 0.4f;
    decal->SizeY = 0.3f;
    decal->Angle = 33;
    decal->DecalText = "GO";
    decal->PaintDecalByPart = true;
    const auto stored = DecalUtility::GetCarDecals({decal});
    ASSERT_TRUE(stored && stored->size() == 1);
    const CarDecal& d = stored->front();
    EXPECT_EQ(d.DecalIndex, 300);
    EXPECT_EQ(d.DecalGroupIndex, 3);
    EXPECT_EQ(d.Pos, (CarVec3{0.1f, 0.7f, -1.2f}));
    EXPECT_EQ(d.DecalRot, (CarQuaternion{0, 0.7071068f, 0, 0.7071068f}));
    EXPECT_EQ(d.Angle, 33);
    EXPECT_EQ(d.text, "GO");
    EXPECT_TRUE(d.PaintDecalByPart);
    // The paint was not set, so this checks that the decal's starting paint is stored as well.
    EXPECT_EQ(d.paint, decal->Paint());
}

TEST_F(DecalSystemTest, APicturesAspectIsItsGroupsOrItsTexturesWidthOverHeight) {
    const auto& groups = ConfigFileManager::Instance().GetDecalGroups();
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t k = 0; k < groups[g].DecalList.size(); ++k) {
            SCOPED_TRACE(groups[g].DecalList[k]);
            // Loading each picture by its two indices also checks the configuration against the
            // resource folder: a wrong file name fails here, with the name in the trace.
            auto texture = DecalUtility::LoadDecalPicture(static_cast<int>(g), static_cast<int>(k));
            ASSERT_NE(texture, nullptr) << "every configured picture exists";
            const float aspect = DecalUtility::GetDecalApsect(static_cast<int>(g), static_cast<int>(k));
            // The group's own aspect comes before the texture's. Where the texture decides, its
            // sides are made floats before dividing, as whole numbers would turn 64 / 128 into 0.
            if (groups[g].UseGroupAspect) EXPECT_FLOAT_EQ(aspect, groups[g].GroupAspect);
            else EXPECT_FLOAT_EQ(aspect, static_cast<float>(texture->width()) / static_cast<float>(texture->height()));
        }
    }
    // A fixed value beside the computed ones: 256 / 64 is 4, while height over width would give
    // 0.25.
    EXPECT_FLOAT_EQ(DecalUtility::GetDecalApsect(0, 0), 4) << "the first stripe is 256 x 64";
}

} // namespace
