/*
 * Checks the world boxes of renderers and the level of detail chosen from them. CornerBounds gives
 * an independent answer for the boxes by moving all eight corners, which the renderer's own result
 * must match. The level tests place a camera at known distances, so that the share of the screen
 * an object fills can be computed by hand.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RendererBounds : public EngineTest {
protected:
    // The false in SetParent keeps the local transform, so a new box sits at its parent's origin.
    // The center argument moves the mesh's vertices, not the object.
    MeshRenderer* Box(const char* name, const Vector3& size, const Vector3& center, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform().SetParent(parent, false);
        go->AddComponent<MeshFilter>()->set_sharedMesh(MeshPrimitives::Box(size, center));
        return go->AddComponent<MeshRenderer>();
    }
};

// The world box of the eight corners, moved one by one.
Bounds CornerBounds(const Bounds& local, const Transform& t) {
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks one axis: i = 5 is binary 101 and gives max x, min y, max z.
        Vector3 c(i & 1 ? local.max().x : local.min().x, i & 2 ? local.max().y : local.min().y,
                  i & 4 ? local.max().z : local.min().z);
        Vector3 w = t.TransformPoint(c);
        // The first corner starts the box. Growing a default box instead could draw in a point
        // that is no corner.
        if (i == 0) out = Bounds(w, Vector3::zero);
        else out.Encapsulate(w);
    }
    return out;
}

} // namespace

TEST_F(RendererBounds, WorldBoxUnderRotationAndScale) {
    GameObject* root = GameObject::Create("root");
    root->transform().set_position({10, 0, 0});
    // A turned child under an unevenly scaled parent gets skewed, a case that position, rotation
    // and scale alone can't express; the box must come from the full transform.
    root->transform().set_eulerAngles({0, 30, 0});
    root->transform().set_localScale({2, 1, 1});
    MeshRenderer* r = Box("body", {2, 4, 6}, {1, 0, 0}, &root->transform());
    r->transform().set_localPosition({0, 1, 0});
    r->transform().set_localEulerAngles({0, 0, 45});
    r->transform().set_localScale({1, 0.5f, 2});

    Bounds expected = CornerBounds(r->localBounds(), r->transform());
    Bounds got = r->bounds();
    EXPECT_LT((got.center - expected.center).magnitude(), 1e-4f);
    EXPECT_LT((got.extents - expected.extents).magnitude(), 1e-4f);

    // Without a mesh the box is a point at the object.
    GameObject* empty = GameObject::Create("empty");
    empty->transform().set_position({1, 2, 3});
    // No MeshFilter is added at all, and the renderer must still answer.
    Bounds none = empty->AddComponent<MeshRenderer>()->bounds();
    EXPECT_EQ(none.center, Vector3(1, 2, 3));
    EXPECT_EQ(none.extents, Vector3::zero);

    // A world-space line ignores its transform; a local one follows it.
    LineRenderer* line = empty->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {4, 0, 0}});
    line->set_startWidth(0.5f);
    line->set_endWidth(0.5f);
    // Half the width, 0.25, is added on every axis around the end point (4, 0, 0), and the
    // object's position (1, 2, 3) doesn't count.
    EXPECT_EQ(line->bounds().max(), Vector3(4.25f, 0.25f, 0.25f));
    line->set_useWorldSpace(false);
    // Now the position is added: 4 + 1 + 0.25, 0 + 2 + 0.25, 0 + 3 + 0.25.
    EXPECT_EQ(line->bounds().max(), Vector3(5.25f, 2.25f, 3.25f));
}

TEST_F(RendererBounds, LODGroupHoldsItsLevelsAndPicksByScreenHeight) {
    GameObject* car = GameObject::Create("car");
    car->transform().set_position({0, 0, 100});
    MeshRenderer* high = Box("high", {2, 2, 2}, {0, 0, 0}, &car->transform());
    MeshRenderer* low = Box("low", {2, 2, 2}, {0, 0, 0}, &car->transform());
    LODGroup* group = car->AddComponent<LODGroup>();
    // Heights are given in falling order; each is the smallest share of the screen at which its
    // level is still shown.
    group->SetLODs({LOD(0.5f, {high}), LOD(0.1f, {low})});

    ASSERT_EQ(group->lodCount(), 2);
    EXPECT_EQ(group->GetLODs()[0].renderers[0].Get(), high);
    EXPECT_EQ(group->GetLODs()[1].renderers[0].Get(), low);
    EXPECT_FLOAT_EQ(group->GetLODs()[1].screenRelativeTransitionHeight, 0.1f);
    EXPECT_FLOAT_EQ(group->size(), 2);
    EXPECT_EQ(group->localReferencePoint(), Vector3::zero);

    GameObject* eye = GameObject::Create("eye");
    Camera* cam = eye->AddComponent<Camera>();
    cam->set_fieldOfView(90); // the screen is 2 × distance high
    // At 90 degrees a group of size 2 fills 2 / (2 × d) = 1 / d of the screen. The limits 0.5 and
    // 0.1 are thus crossed at distances 2 and 10, and the values lie closely on either side;
    // beyond 10 nothing is chosen, which is -1.
    const float distances[] = {1.5f, 1.99f, 2.01f, 9.9f, 10.1f};
    const int levels[] = {0, 0, 1, 1, -1};
    for (int i = 0; i < 5; ++i) {
        eye->transform().set_position({0, 0, 100 - distances[i]});
        EXPECT_EQ(group->SelectLOD(*cam), levels[i]) << "at " << distances[i];
    }

    group->set_enabled(false);
    // The camera still stands at 10.1, where the enabled group gave -1; disabled, it falls back to
    // level 0.
    EXPECT_EQ(group->SelectLOD(*cam), 0);

    // The level itself stays in the list, so index 1 is still valid; just the reference in it goes
    // empty.
    DestroyImmediate(&low->gameObject());
    EXPECT_FALSE(group->GetLODs()[1].renderers[0]); // reads as none once destroyed
}
