#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderTexture.h"
#include "tests/support/EngineFixture.h"

#include <cmath>

using namespace engine;

namespace {

class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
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

float DistanceToRay(const Ray& ray, const Vector3& p) {
    Vector3 along = ray.direction * Vector3::Dot(p - ray.origin, ray.direction);
    return (p - ray.origin - along).magnitude();
}

const Vector3 kPoints[] = {{0, 0, 0}, {3, -2, 5}, {-4, 6, 20}, {10, 1, 40}, {0.5f, 0.5f, 2}};

} // namespace

TEST_F(CameraTest, ScreenPointsAndRaysRoundTripInPerspective) {
    Camera* cam = Make({1, 2, -10}, {10, 20, 0});
    cam->set_fieldOfView(50);
    for (const Vector3& p : kPoints) {
        Vector3 screen = cam->WorldToScreenPoint(p);
        ASSERT_GT(screen.z, 0) << "in front";
        Ray ray = cam->ScreenPointToRay(screen);
        EXPECT_LT(DistanceToRay(ray, p), 1e-3f * screen.z);
        EXPECT_GT(Vector3::Dot(p - ray.origin, ray.direction), 0);
        EXPECT_LT((cam->ScreenToWorldPoint(screen) - p).magnitude(), 1e-3f * screen.z);
        // The ray starts on the near plane.
        EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane(), 1e-4f);
    }
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTripOrthographic) {
    Camera* cam = Make({0, 0, -1000}, {0, 0, 0});
    cam->set_orthographic(true);
    cam->set_orthographicSize(50);
    cam->set_farClipPlane(2000);
    for (const Vector3& p : kPoints) {
        Vector3 screen = cam->WorldToScreenPoint(p);
        Ray ray = cam->ScreenPointToRay(screen);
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
    cam->set_rect({0.5f, 0.25f, 0.5f, 0.5f});
    EXPECT_EQ(cam->pixelRect(), Rect(400, 150, 400, 300));
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 300.0f);
    EXPECT_EQ(cam->WorldToScreenPoint({0, 0, 0}), Vector3(600, 300, 5));
    Vector3 screen = cam->WorldToScreenPoint({1, 2, 3});
    EXPECT_LT(DistanceToRay(cam->ScreenPointToRay(screen), {1, 2, 3}), 1e-3f);

    auto target = std::make_shared<RenderTexture>(160, 80, 16);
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
    plain->set_depth(5);
    tagged->set_depth(-1);
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{tagged, plain}));

    tagged->set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
    tagged->set_enabled(true);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}
