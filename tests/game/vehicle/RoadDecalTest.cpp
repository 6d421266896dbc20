#include "game/vehicle/RoadDecal.h"
#include "game/frame/Utility.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/EffectManager.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::Vector3;

namespace {

class RoadDecalTest : public CarTestGround {
protected:
    void TearDown() override {
        EffectManager::Instance().ClearAllCreatedEffects();
        NpcRoadDecal::PlayerProgressDistance = nullptr;
        NpcRoadDecal::CarProgressDistance = nullptr;
        CarTestGround::TearDown();
    }

    RoadDecal* Decal(Car* car) { return car->gameObject().GetComponent<RoadDecal>(); }

    // Places this car `gap` metres of progress from the player.
    void SetGap(float gap) {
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
    EXPECT_EQ(decal->AOShadow->transform().localPosition(), before);
}

} // namespace
