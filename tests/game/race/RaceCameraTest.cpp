// The race cameras' pose rules and switching, and the garage orbit camera's limits.
#include "game/race/CameraManager.h"
#include "game/race/CarFollowCamera.h"
#include "game/race/LookCarCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DevAroridi;
using engine::Quaternion;
using engine::Vector3;

namespace {

TEST(FollowCamera, LeadsTowardTheSidewaysSpeedWithinSixDegrees) {
    struct Case {
        Vector3 velocity;
        float lead;
    };
    // The lead is the speed along the car's right axis divided by 10 and held within 6 degrees: 30
    // gives 3, 60 gives 6, 200 would give 20 and is cut. Forward speed adds nothing. A sideways
    // speed of 0.5 gives 0 rather than 0.05, so there is a dead zone around zero.
    const Vector3 right = Vector3::right;
    for (Case c : {Case{Vector3(0.5f, 0, 0), 0}, Case{Vector3(0, 0, 30), 0}, Case{Vector3(60, 0, 10), 6},
                   Case{Vector3(30, 0, 10), 3}, Case{Vector3(-60, 0, 0), -6}, Case{Vector3(-120, 0, 0), -6},
                   Case{Vector3(200, 0, 0), 6}})
        EXPECT_NEAR(CarFollowCamera::YawLead(c.velocity, right), c.lead, 1e-4f) << c.velocity.x << "," << c.velocity.z;
}

TEST(FollowCamera, SitsBehindAndAboveTheCarLookingDown) {
    Vector3 position;
    Quaternion rotation;
    const Quaternion tilt = Quaternion::AngleAxis(6, Vector3::right);
    // The camera starts 2 above the car and moves back 5 along the tilted view. With 6 degrees
    // that is 4.973 back and 0.523 up, so z is about 15.027 and y about 2.523.
    CarFollowCamera::Pose(Vector3(10, 0, 20), Vector3::forward, 0, tilt, 2, 5, position, rotation);
    const Vector3 forward = rotation * Vector3::forward;
    EXPECT_NEAR(position.x, 10, 1e-4f);
    EXPECT_NEAR(position.z, 20 - 5 * std::cos(6 * engine::Mathf::Deg2Rad), 1e-3f);
    EXPECT_NEAR(position.y, 2 + 5 * std::sin(6 * engine::Mathf::Deg2Rad), 1e-3f);
    EXPECT_LT(forward.y, 0) << "looking down";
    // A lead to the right turns the view to the right.
    CarFollowCamera::Pose(Vector3(0, 0, 0), Vector3::forward, 6, tilt, 2, 5, position, rotation);
    EXPECT_GT((rotation * Vector3::forward).x, 0);
    // The camera swings to the opposite side, about 0.52 to the left, so the car stays in front of
    // it while the view turns right.
    EXPECT_LT(position.x, 0);
}

class Cameras : public EngineTest {
protected:
    // The frame after adding the manager lets its start-up run, so its cameras are there when a
    // test asks for them.
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* go = engine::GameObject::Create("CameraManager");
        manager = go->AddComponent<CameraManager>();
        Frames(1);
    }
    CameraManager* manager = nullptr;
};

// The steps build on one another: without a camera the button does nothing, on the orbit camera it
// changes nothing, and between the fixed and the in-car camera it goes back and forth.
TEST_F(Cameras, TheCameraButtonSwitchesOnlyBetweenTheRaceCameras) {
    EXPECT_EQ(manager->mCameraType, CameraType::None);
    manager->SwithCarCamera();
    EXPECT_EQ(manager->mCameraType, CameraType::None) << "no camera: nothing";
    manager->SetCarCamera(CameraType::lookCarCamera);
    manager->SwithCarCamera();
    EXPECT_EQ(manager->mCameraType, CameraType::lookCarCamera) << "the orbit camera stays";
    manager->SetCarCamera(CameraType::FixedFollowCamera);
    manager->SwithCarCamera();
    EXPECT_EQ(manager->mCameraType, CameraType::InCarCamera);
    manager->SwithCarCamera();
    EXPECT_EQ(manager->mCameraType, CameraType::FixedFollowCamera);
    manager->StopCamera();
    EXPECT_EQ(manager->mCameraType, CameraType::None);
    EXPECT_EQ(manager->CurrentController(), nullptr);
    Frames(2); // the follow camera without a car does nothing
}

TEST_F(Cameras, TheOrbitCameraIsTheGaragesAndSetsItselfUp) {
    LookCarCamera* orbit = manager->TheLookCarCamera();
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(GarageOrbitCamera::TheLookCarCamera(), orbit) << "registered for the garage";
    // InitCamera is called with no camera selected. It makes the manager switch to the orbit
    // camera, so the garage need not do so first.
    orbit->InitCamera(Vector3(0, 2, -6), Vector3(0, 0.5f, 0), 0);
    EXPECT_EQ(manager->mCameraType, CameraType::lookCarCamera);
    // The distance is taken from the two points: 1.5 in height and 6 in depth, about 6.185.
    EXPECT_NEAR(orbit->currentLookDistance, std::sqrt(1.5f * 1.5f + 36), 1e-4f);
    const Vector3 toCentre = (orbit->GetLookAtPosition() - manager->GetCamera()->transform().position()).normalized();
    // Both vectors have length 1, so a dot product of 1 means that the camera looks straight at
    // the centre.
    EXPECT_NEAR(Vector3::Dot(toCentre, manager->GetCamera()->transform().forward()), 1, 1e-4f);
}

TEST_F(Cameras, OrbitSwipesTurnAboutTheCarButNeverBelowFiveDegrees) {
    LookCarCamera* orbit = manager->TheLookCarCamera();
    // From (0, 1, -6) the camera stands about 9.5 degrees above the car, close enough to the 5
    // degree limit for a downward swipe to cross it.
    orbit->InitCamera(Vector3(0, 1, -6), Vector3(0, 0, 0), 0);
    engine::Transform& cam = manager->GetCamera()->transform();
    // A full-width swipe turns half a turn about the car.
    orbit->Swipe(1280, 0, 1280, 720);
    EXPECT_NEAR(cam.position().z, 6, 1e-3f);
    EXPECT_NEAR(cam.position().x, 0, 1e-3f);
    const float distance = (cam.position() - orbit->GetLookAtPosition()).magnitude();
    // A downward swipe that would go under 5 degrees keeps its sideways part only.
    const Vector3 before = cam.position();
    // 128 of 1280 is a tenth of half a turn, 18 degrees, which moves the camera about 1.9
    // sideways. The pitch is dropped as a whole, not cut to 5 degrees, so the height stays what it
    // was.
    orbit->Swipe(128, -720, 1280, 720);
    const Vector3 after = cam.position();
    EXPECT_NEAR(after.y, before.y, 1e-3f) << "the pitch is refused";
    EXPECT_GT((after - before).magnitude(), 0.5f) << "the yaw is kept";
    EXPECT_NEAR((after - orbit->GetLookAtPosition()).magnitude(), distance, 1e-3f);
    // Locked: nothing turns.
    orbit->set_LockRotateCamera(true);
    orbit->Swipe(500, 0, 1280, 720);
    EXPECT_NEAR((cam.position() - after).magnitude(), 0, 1e-5f);
}

TEST_F(Cameras, OrbitZoomAndPanStayWithinTheirLimits) {
    LookCarCamera* orbit = manager->TheLookCarCamera();
    orbit->InitCamera(Vector3(0, 2, -6), Vector3(0, 0, 0), 0);
    engine::Transform& cam = manager->GetCamera()->transform();
    struct Case {
        float pinch;
        float distance;
    };
    // The distance is set by hand because InitCamera would leave about 6.32 here, and the table
    // needs a round start.
    orbit->currentLookDistance = 6;
    // The rows carry on from each other. A pinch of 128 on a width of 1280 is one unit: 6 becomes
    // 5, then 3 at the near limit, then 3 + 3 = 6, then 9 at the far limit.
    for (Case c : {Case{128, 5}, Case{10000, 3}, Case{-128 * 3, 6}, Case{-10000, 9}}) {
        orbit->Pinch(c.pinch, 1280);
        EXPECT_NEAR(orbit->currentLookDistance, c.distance, 1e-4f) << c.pinch;
        EXPECT_NEAR((cam.position() - orbit->GetLookAtPosition()).magnitude(), c.distance, 1e-3f);
    }
    orbit->MoveLookAtOffset(2, 2);
    EXPECT_EQ(orbit->LookAtOffset.x, 0) << "no pan across";
    EXPECT_EQ(orbit->LookAtOffset.z, 2);
    // The pan adds to the last one before it is limited: 2 + 5 = 7 is cut to 3, and then 3 - 10 =
    // -7 is cut to -3.
    orbit->MoveLookAtOffset(0, 5);
    EXPECT_EQ(orbit->LookAtOffset.z, 3);
    orbit->MoveLookAtOffset(0, -10);
    EXPECT_EQ(orbit->LookAtOffset.z, -3);
    // The call returns the height it replaces, so the order of these checks matters: the first
    // gets 0 and stores 0.25, the last gets that 0.25 back.
    EXPECT_EQ(orbit->SetLookAtHeightOffset(0.25f), 0) << "the old height";
    EXPECT_EQ(orbit->LookAtOffset.z, 0) << "the pan is reset";
    EXPECT_EQ(orbit->SetLookAtHeightOffset(0), 0.25f);
}

} // namespace
