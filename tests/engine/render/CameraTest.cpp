/*
 * Checks the camera's projection in both directions, from world to screen and from screen back to
 * a ray or a world point, and how the main camera is chosen. The expected numbers follow from a
 * screen of 800 by 600 that the fixture supplies in place of a window. The parameterised test
 * projects once, changes one thing and compares the result with a camera newly made in the same
 * state, so a stale projection is caught.
 */
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderTexture.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <string>

using namespace engine;

namespace {

class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The size source is static and shared by all cameras, so TearDown has to remove it, also
        // after a test that put in its own.
        Camera::SetScreenSizeSource([] { return Vector2(800, 600); });
    }
    void TearDown() override {
        Camera::SetScreenSizeSource(nullptr);
        EngineTest::TearDown();
    }
    Camera* Make(const Vector3& position, const Vector3& euler) {
        GameObject* go = GameObject::Create("camera");
        go->transform().set_position(position);
        go->transform().set_eulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

// Subtracts the part of p - origin that runs along the ray and measures what is left. This needs a
// direction of length 1. For a ray from the origin along z and p = (3, 4, 7), the part along is
// (0, 0, 7) and the distance is 5.
float DistanceToRay(const Ray& ray, const Vector3& p) {
    Vector3 along = ray.direction * Vector3::Dot(p - ray.origin, ray.direction);
    return (p - ray.origin - along).magnitude();
}

// The signs and depths are mixed so that a flipped or swapped axis shows up. The perspective test
// asserts that each point is in front of its camera, so a new point must meet that as well.
const Vector3 kPoints[] = {{0, 0, 0}, {3, -2, 5}, {-4, 6, 20}, {10, 1, 40}, {0.5f, 0.5f, 2}};

} // namespace

TEST_F(CameraTest, ScreenPointsAndRaysRoundTripInPerspective) {
    Camera* cam = Make({1, 2, -10}, {10, 20, 0});
    cam->set_fieldOfView(50);
    for (const Vector3& p : kPoints) {
        Vector3 screen = cam->WorldToScreenPoint(p);
        ASSERT_GT(screen.z, 0) << "in front";
        Ray ray = cam->ScreenPointToRay(screen);
        // The tolerance grows with depth, because the same error on screen covers more of the
        // world further away: at depth 50 the limit is 0.05.
        EXPECT_LT(DistanceToRay(ray, p), 1e-3f * screen.z);
        // DistanceToRay measures to the whole line and would accept a ray pointing backwards, so
        // the direction is checked separately.
        EXPECT_GT(Vector3::Dot(p - ray.origin, ray.direction), 0);
        EXPECT_LT((cam->ScreenToWorldPoint(screen) - p).magnitude(), 1e-3f * screen.z);
        // The ray starts on the near plane.
        EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane(), 1e-4f);
    }
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTripOrthographic) {
    // Placed 1000 units back, the camera sees the points at z 0 to 40 at depths 1000 to 1040,
    // inside the far plane of 2000 set below.
    Camera* cam = Make({0, 0, -1000}, {0, 0, 0});
    cam->set_orthographic(true);
    cam->set_orthographicSize(50);
    cam->set_farClipPlane(2000);
    for (const Vector3& p : kPoints) {
        Vector3 screen = cam->WorldToScreenPoint(p);
        Ray ray = cam->ScreenPointToRay(screen);
        // Without perspective the rays are parallel, so each pixel gives the view direction and
        // only the origin differs.
        EXPECT_EQ(ray.direction, Vector3::forward);
        EXPECT_LT(DistanceToRay(ray, p), 1e-3f);
        EXPECT_LT((cam->ScreenToWorldPoint(screen) - p).magnitude(), 1e-3f);
    }
    // Half the height is orthographicSize; half the width follows the aspect.
    EXPECT_EQ(cam->WorldToViewportPoint({50 * 800.0f / 600, 50, 0}), Vector3(1, 1, 1000));
}

TEST_F(CameraTest, ViewportEdgesFollowTheFieldOfView) {
    Camera* cam = Make({0, 0, 0}, {0, 0, 0});
    cam->set_fieldOfView(60);
    // The field of view is vertical, so the top edge is 30 degrees above the axis: at depth 10
    // that is 10 * tan 30, about 5.77. The side edges lie 4/3 as far out, about 7.70.
    const float d = 10, top = d * std::tan(30 * Mathf::Deg2Rad);
    EXPECT_EQ(cam->WorldToViewportPoint({0, 0, d}), Vector3(0.5f, 0.5f, d));
    EXPECT_EQ(cam->WorldToViewportPoint({0, top, d}), Vector3(0.5f, 1, d));
    EXPECT_EQ(cam->WorldToViewportPoint({-top * 4 / 3, -top, d}), Vector3(0, 0, d));
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -5}).z, 0) << "behind the camera";

    // A camera turned to look along +x sees +x straight ahead.
    Camera* side = Make({0, 0, 0}, {0, 90, 0});
    EXPECT_EQ(side->WorldToViewportPoint({7, 0, 0}), Vector3(0.5f, 0.5f, 7));
}

TEST_F(CameraTest, RectAndTargetTextureSetThePixels) {
    Camera* cam = Make({0, 0, -5}, {0, 0, 0});
    // The rect is given in fractions of the screen: x is 0.5 * 800 = 400, y is 0.25 * 600 = 150,
    // and the size is 400 by 300.
    cam->set_rect({0.5f, 0.25f, 0.5f, 0.5f});
    EXPECT_EQ(cam->pixelRect(), Rect(400, 150, 400, 300));
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 300.0f);
    // A point straight ahead lands in the middle of the rect, not of the screen: 400 + 400 / 2 =
    // 600 and 150 + 300 / 2 = 300.
    EXPECT_EQ(cam->WorldToScreenPoint({0, 0, 0}), Vector3(600, 300, 5));
    Vector3 screen = cam->WorldToScreenPoint({1, 2, 3});
    EXPECT_LT(DistanceToRay(cam->ScreenPointToRay(screen), {1, 2, 3}), 1e-3f);

    auto target = std::make_shared<RenderTexture>(160, 80, 16);
    // Back to the full area, since the half-size rect would give a pixelWidth of 80 instead of 160
    // on the target.
    cam->set_rect({0, 0, 1, 1});
    cam->set_targetTexture(target);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    EXPECT_EQ(cam->pixelWidth(), 160);
    EXPECT_FALSE(target->IsCreated());
    cam->Render(); // creates the target, as the renderer would draw into it
    EXPECT_TRUE(target->IsCreated());
    EXPECT_EQ(target->pixels().size(), 160u * 80u);
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCamera) {
    Camera* plain = Make({}, {});
    Camera* tagged = Make({}, {});
    tagged->gameObject().set_tag("MainCamera");
    // The untagged camera gets the higher depth, which shows that main goes by the tag. allCameras
    // is sorted by rising depth, so -1 comes before 5 although plain was made first.
    plain->set_depth(5);
    tagged->set_depth(-1);
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{tagged, plain}));

    tagged->set_enabled(false);
    // There is no fallback to the untagged camera, which is still enabled, so callers of main must
    // expect null.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
    tagged->set_enabled(true);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

namespace {

// One change to apply to a camera or to the parent it hangs from. The name becomes part of the
// test's name, so it must be unique and hold only letters and digits.
struct CameraChange {
    const char* name;
    std::function<void(Camera&, Transform& rig)> apply;
};

// SetUp from CameraTest runs for each parameter, so the case that swaps the screen size does not
// affect the next one.
class CameraChange_ : public CameraTest, public ::testing::WithParamInterface<CameraChange> {};

// A camera that has projected once projects after any change to its place or settings as a
// camera made afresh in that state does: a name tag over a car follows the car and the camera,
// and the renderer gets the matrices of the camera as it is now.
TEST_P(CameraChange_, ProjectsAsAFreshCameraAfterTheChange) {
    GameObject* rig = GameObject::Create("rig");
    Camera* cam = Make({1, 2, -10}, {5, 10, 0});
    // The camera keeps its world placement when attached. From here on, a change to the rig moves
    // it without any call on the camera itself.
    cam->transform().SetParent(&rig->transform(), true);
    // The results are dropped on purpose. The camera must have projected before the change, or a
    // value kept from an earlier projection could not be noticed.
    for (const Vector3& p : kPoints) cam->WorldToViewportPoint(p);

    GetParam().apply(*cam, rig->transform());

    Camera* fresh = Make(cam->transform().position(), cam->transform().eulerAngles());
    // Copies the rotation itself, because going through Euler angles in Make can lose a little
    // precision.
    fresh->transform().set_rotation(cam->transform().rotation());
    fresh->set_fieldOfView(cam->fieldOfView());
    fresh->set_nearClipPlane(cam->nearClipPlane());
    fresh->set_farClipPlane(cam->farClipPlane());
    fresh->set_orthographic(cam->orthographic());
    fresh->set_orthographicSize(cam->orthographicSize());
    fresh->set_aspect(cam->aspect());
    for (const Vector3& p : kPoints) {
        const Vector3 seen = cam->WorldToViewportPoint(p), expected = fresh->WorldToViewportPoint(p);
        EXPECT_NEAR(seen.x, expected.x, 1e-5f) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(seen.y, expected.y, 1e-5f) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(seen.z, expected.z, 1e-4f) << p.x << "," << p.y << "," << p.z;
    }
    // What the renderer draws with.
    const Matrix4x4 projection = cam->projectionMatrix(), freshProjection = fresh->projectionMatrix();
    const Matrix4x4 view = cam->worldToCameraMatrix(), freshView = fresh->worldToCameraMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Both projections are computed from equal settings and must match exactly. The view
            // of one camera goes through a parent and the other does not, so rounding is allowed
            // there.
            EXPECT_EQ(projection.m[r][c], freshProjection.m[r][c]) << r << "," << c;
            EXPECT_NEAR(view.m[r][c], freshView.m[r][c], 1e-4f) << r << "," << c;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CameraChange_,
    ::testing::Values(CameraChange{"Moved", [](Camera& c, Transform&) { c.transform().set_position({4, 1, -6}); }},
                      CameraChange{"Turned", [](Camera& c, Transform&) { c.transform().set_eulerAngles({0, 40, 0}); }},
                      CameraChange{"RigMoved", [](Camera&, Transform& rig) { rig.set_position({0, 0, 5}); }},
                      CameraChange{"RigTurned", [](Camera&, Transform& rig) { rig.set_eulerAngles({0, -30, 0}); }},
                      CameraChange{"FieldOfView", [](Camera& c, Transform&) { c.set_fieldOfView(35); }},
                      CameraChange{"NearPlane", [](Camera& c, Transform&) { c.set_nearClipPlane(1); }},
                      CameraChange{"FarPlane", [](Camera& c, Transform&) { c.set_farClipPlane(50); }},
                      CameraChange{"Aspect", [](Camera& c, Transform&) { c.set_aspect(2); }},
                      CameraChange{"ScreenSize",
                                   [](Camera&, Transform&) {
                                       // Changes the shared source and nothing on the camera: the
                                       // aspect has to go from 4/3 to 1 by itself.
                                       Camera::SetScreenSizeSource([] { return Vector2(600, 600); });
                                   }},
                      CameraChange{"Orthographic", [](Camera& c, Transform&) { c.set_orthographic(true); }},
                      CameraChange{"OrthographicSize",
                                   [](Camera& c, Transform&) {
                                       c.set_orthographic(true);
                                       // Projects between the two changes, so the new size has to
                                       // be noticed by a camera that has already projected as
                                       // orthographic.
                                       c.WorldToViewportPoint({1, 1, 1});
                                       c.set_orthographicSize(12);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
