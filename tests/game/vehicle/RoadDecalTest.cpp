/*
 * Checks where a car's shadow and under-light are drawn and when they are shown. The player car's
 * RoadDecal takes the ground height below the rear axle and moves only the decals' local height,
 * while the traffic's NpcRoadDecal just switches its shadow on and off. Visibility depends on the
 * distance in progress between car and player, which the tests supply through two static hooks on
 * NpcRoadDecal. After a change of that distance, a tick or a physics step has to run before the
 * decals follow.
 */
#include "game/vehicle/RoadDecal.h"
#include "game/frame/Utility.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/EffectManager.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::Vector3;

namespace {

class RoadDecalTest : public CarTestGround {
protected:
    // The progress hooks are static and would stay in place for later tests, so they are reset
    // here, and the created effects are cleared before the world is taken down.
    void TearDown() override {
        EffectManager::Instance().ClearAllCreatedEffects();
        NpcRoadDecal::PlayerProgressDistance = nullptr;
        NpcRoadDecal::CarProgressDistance = nullptr;
        CarTestGround::TearDown();
    }

    RoadDecal* Decal(Car* car) { return car->gameObject().GetComponent<RoadDecal>(); }

    // Places this car `gap` metres of progress from the player.
    void SetGap(float gap) {
        // The gap is captured by value because the hook is called long after SetGap has returned.
        NpcRoadDecal::PlayerProgressDistance = [] { return 100.0f; };
        NpcRoadDecal::CarProgressDistance = [gap](const BaseCar&) { return 100.0f + gap; };
    }
};

TEST_F(RoadDecalTest, ShadowAndUnderLightLieOnTheRoadBelowTheRearAxle) {
    CarBaseData record = CarResources::StockRecords().front();
    record.usedUnderLight = 1;
    Car* car = CreateCar(record, Vector3(0, 0.8f, 0));
    CarUtility::InitCarEffects(car);
    RoadDecal* decal = Decal(car);
    ASSERT_NE(decal, nullptr);
    ASSERT_TRUE(decal->AOShadow);
    ASSERT_TRUE(decal->underLight);
    float shadowX = decal->AOShadow->transform().localPosition().x;
    for (int i = 0; i < 30; ++i) {
        StepPhysics(1);
        // The car drops from 0.8 m and settles on its suspension, so the expected height is worked
        // out anew after each step. The ground height is a world height; subtracting the car's own
        // gives the decal's local one.
        const auto& wheels = car->GetCarWheelMeshs();
        Vector3 p = (wheels[2]->transform().position() + wheels[3]->transform().position()) * 0.5f;
        float expected = Utility::FindCarGroundHeight(p, 1) - car->transform().position().y;
        EXPECT_NEAR(decal->AOShadow->transform().localPosition().y, expected, 1e-4f);
        EXPECT_NEAR(decal->underLight->transform().localPosition().y, expected, 1e-4f);
        EXPECT_EQ(decal->AOShadow->transform().localPosition().x, shadowX); // only the height moves
    }
    EXPECT_TRUE(decal->underLight->activeSelf());
}

TEST_F(RoadDecalTest, DecalsShowWithin70MetresOfThePlayer) {
    CarBaseData record = CarResources::StockRecords().front();
    record.usedUnderLight = 1;
    Car* car = CreateCar(record);
    CarUtility::InitCarEffects(car);
    RoadDecal* decal = Decal(car);
    struct Case {
        float gap;
        bool shown;
    };
    // The limit itself still counts as near, and the size of the gap matters, not its sign: 70 and
    // -70 show the decals, 70.1 and -70.1 hide them. The last case checks that they come back.
    for (Case c :
         {Case{0, true}, Case{70, true}, Case{-70, true}, Case{70.1f, false}, Case{-70.1f, false}, Case{10, true}}) {
        SCOPED_TRACE(c.gap);
        SetGap(c.gap);
        decal->tick();
        EXPECT_EQ(decal->needShowDecal, c.shown);
        EXPECT_EQ(decal->AOShadow->activeSelf(), c.shown);
        EXPECT_EQ(decal->underLight->activeSelf(), c.shown);
    }
}

TEST_F(RoadDecalTest, UnusedUnderLightStaysHiddenNearOrFar) {
    CarBaseData record = CarResources::StockRecords().front();
    record.usedUnderLight = 0;
    Car* car = CreateCar(record);
    CarUtility::InitCarEffects(car);
    RoadDecal* decal = Decal(car);
    ASSERT_TRUE(decal->underLight);
    // Going far and coming near again must not switch on a light the record does not use.
    for (float gap : {0.0f, 100.0f, 5.0f}) {
        SetGap(gap);
        decal->tick();
        EXPECT_FALSE(decal->underLight->activeSelf());
    }
}

TEST_F(RoadDecalTest, TrafficShadowIsShownOrHiddenButNeverMoved) {
    Car* car = CreateCar(CarResources::StockRecords().front());
    auto* decal = car->gameObject().AddComponent<NpcRoadDecal>();
    decal->Init(car);
    ASSERT_TRUE(decal->AOShadow);
    Vector3 before = decal->AOShadow->transform().localPosition();
    SetGap(80);
    StepPhysics(10);
    EXPECT_FALSE(decal->AOShadow->activeSelf());
    SetGap(20);
    StepPhysics(10);
    EXPECT_TRUE(decal->AOShadow->activeSelf());
    // Compared exactly, since the position is never written, even after the shadow was hidden and
    // shown again.
    EXPECT_EQ(decal->AOShadow->transform().localPosition(), before);
}

// A car moved onto a kerb or a slope, with its decals shown or hidden on the way: once shown,
// they lie on the new ground below the rear axle.
TEST_F(RoadDecalTest, DecalsLandOnTheGroundWhereTheCarMovedShownOrHidden) {
    engine::GameObject* kerb = engine::GameObject::Create("Kerb");
    kerb->set_layer(LayerManager::RoadLayer);
    // The box is 0.3 m high and centred at 0.15, so its top is at 0.3, the baseY of the kerb
    // cases. The slope below climbs 2 m over 40 m of z, which is the rise of 0.05.
    kerb->transform().set_position(Vector3(0, 0.15f, 600));
    kerb->AddComponent<engine::BoxCollider>()->set_size(Vector3(10, 0.3f, 20));
    engine::GameObject* slope = engine::GameObject::Create("Slope");
    slope->set_layer(LayerManager::RoadLayer);
    slope->AddComponent<engine::MeshCollider>()->SetMesh(
        {{-10, 0.5f, 880}, {-10, 2.5f, 920}, {10, 2.5f, 920}, {10, 0.5f, 880}}, {0, 1, 2, 0, 2, 3});

    struct Case {
        const char* name;
        float z, baseY; // where the car goes, and the ground's height there (slope: at z = 880)
        float rise;     // ground rise per metre of z
        bool hiddenOnTheWay;
    };
    for (Case c : {Case{"flat", 300, 0, 0, false}, Case{"flat, hidden", 300, 0, 0, true},
                   Case{"kerb", 600, 0.3f, 0, false}, Case{"kerb, hidden", 600, 0.3f, 0, true},
                   Case{"slope", 900, 0.5f, 0.05f, false}, Case{"slope, hidden", 900, 0.5f, 0.05f, true}}) {
        SCOPED_TRACE(c.name);
        CarBaseData record = CarResources::StockRecords().front();
        record.usedUnderLight = 1;
        Car* car = CreateCar(record, Vector3(0, 0.8f, 0));
        CarUtility::InitCarEffects(car);
        RoadDecal* decal = Decal(car);
        ASSERT_TRUE(decal->AOShadow);
        ASSERT_TRUE(decal->underLight);
        SetGap(0);
        decal->tick();
        const float onFlat = decal->AOShadow->transform().localPosition().y;

        // A gap of 100 is beyond the limit, so in the hidden cases the car is moved while its
        // decals are off and the tick after the move runs with them off too.
        SetGap(c.hiddenOnTheWay ? 100.0f : 0.0f);
        decal->tick();
        // For the slope at z = 900 this is 0.5 + 0.05 × 20 = 1.5; with no rise the bracket is 0
        // and baseY remains.
        const float groundAtCar = c.baseY + c.rise * (c.z - (c.rise > 0 ? 880.0f : c.z));
        car->transform().set_position(Vector3(0, groundAtCar + 1.2f, c.z));
        decal->tick();
        SetGap(0);
        decal->tick();

        const auto& wheels = car->GetCarWheelMeshs();
        const Vector3 axle = (wheels[2]->transform().position() + wheels[3]->transform().position()) * 0.5f;
        // Taken at the axle's z, not the car's, because on the slope each metre between them
        // changes the ground by 5 cm.
        const float ground = c.baseY + c.rise * (axle.z - (c.rise > 0 ? 880.0f : axle.z));
        const float carY = car->transform().position().y;
        EXPECT_TRUE(decal->AOShadow->activeSelf());
        EXPECT_NEAR(decal->AOShadow->transform().localPosition().y + carY, ground, 1e-3f);
        EXPECT_NEAR(decal->underLight->transform().localPosition().y + carY, ground, 1e-3f);
        // The car started 0.8 m above the road and now stands 1.2 m above the ground, so the local
        // height must differ even in the flat cases.
        EXPECT_NE(decal->AOShadow->transform().localPosition().y, onFlat); // the height was taken again
        // Removed at once so that the next case's car starts alone.
        engine::DestroyImmediate(&car->gameObject());
    }
}

} // namespace
