/*
 * Drives the effects around a race car and checks what they show: the effect pool, wheel smoke,
 * afterburner bursts, brake lights, sparks, skid marks and the finish line. Most cases make a car
 * with CreateRaceCar, set the slips, speed or timers its CarEffect reads, then run an update and
 * look at the particles and lights. Skid marks need real wheel slip, so that case steps the
 * physics instead. EffectManager and the distance hooks are shared by all tests, so TearDown
 * resets them after each one.
 */
#include "game/vehicle/CarEffect.h"
#include "game/frame/LayerManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Utility.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/DravelSkidmarks.h"
#include "game/vehicle/DravelWheelSkidmarks.h"
#include "game/vehicle/EffectManager.h"
#include "game/vehicle/RoadDecal.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace DevAroridi;
using engine::Vector3;

namespace {

// Counts the quads that can be seen, as the mesh also holds quads with no mark in them. One is
// counted as soon as either of the two sampled vertices has some alpha, so a mark that fades out
// at one end still counts.
int VisibleQuadCount(const DravelSkidmarks& marks) {
    const auto& colors = marks.mesh->colors();
    int n = 0;
    // The 3 is added on the left because the size is unsigned: size − 3 would wrap round for an
    // empty list and read past its end.
    for (size_t q = 0; q + 3 < colors.size(); q += 4)
        if (colors[q].a > 0 || colors[q + 2].a > 0) ++n;
    return n;
}

class CarEffectGround : public CarTestGround {
protected:
    // A pooled effect or a hook left in place would carry over into the next test. They are
    // dropped before the base class takes the ground down.
    void TearDown() override {
        EffectManager::Instance().ClearAllCreatedEffects();
        EffectManager::Instance().RoutePointAtDistance = nullptr;
        NpcRoadDecal::PlayerProgressDistance = nullptr;
        NpcRoadDecal::CarProgressDistance = nullptr;
        CarTestGround::TearDown();
    }

    // The type has to be set before InitCarEffects, which decides by it whether the car gets skid
    // marks.
    Car* CreateRaceCar(CarType type = CarType::MyCar) {
        CarBaseData record = CarResources::StockRecords().front();
        Car* car = CreateCar(record);
        car->carType = type;
        CarUtility::InitCarEffects(car);
        return car;
    }
};

// ---- The pool ----

TEST_F(CarEffectGround, PoolHandsBackARestoredEffectAndMakesNewOnesOtherwise) {
    EffectManager& pool = EffectManager::Instance();
    engine::GameObject* a = pool.GetEffect("SparksNew");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "SparksNew");
    EXPECT_EQ(a->layer(), LayerManager::EffectLayer);
    EXPECT_TRUE(a->activeSelf());
    engine::GameObject* b = pool.GetEffect("SparksNew");
    EXPECT_NE(a, b);

    pool.RestoreEffect(a);
    EXPECT_TRUE(a->activeSelf()); // returned effects stay active
    // The free list is asked before anything new is made, so the object that was given back comes
    // out again.
    EXPECT_EQ(pool.GetEffect("SparksNew"), a);
    EXPECT_NE(pool.GetEffect("SparksNew"), a); // the free list is empty again
}

TEST_F(CarEffectGround, PooledEffectDestroyedMeanwhileComesBackAsNone) {
    EffectManager& pool = EffectManager::Instance();
    engine::GameObject* a = pool.GetEffect("SparksNew");
    pool.RestoreEffect(a);
    engine::DestroyImmediate(a);
    // The dead entry costs one request: it is taken off the list and answered with null, and only
    // the next request makes a new effect. Callers have to be ready for that null.
    EXPECT_EQ(pool.GetEffect("SparksNew"), nullptr);
    EXPECT_NE(pool.GetEffect("SparksNew"), nullptr);
}

TEST_F(CarEffectGround, ClearDestroysPooledEffectsAndEmptiesThePool) {
    EffectManager& pool = EffectManager::Instance();
    // A Ref turns empty when its object is destroyed, so it can be asked afterwards, where a plain
    // pointer would dangle.
    engine::Ref<engine::GameObject> a = pool.GetEffect("WheelSmoke");
    pool.RestoreEffect(a.Get());
    pool.ClearAllCreatedEffects();
    // The frame gives the destruction time to take effect before the Ref is checked.
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_TRUE(pool.AllCreatedEffects.empty());
}

// ---- Content ----

TEST_F(CarEffectGround, EveryEffectTemplateAndTheSkidMarkMaterialLoad) {
    for (const char* name : {"WheelSmoke", "WFX_FlameThrower", "SparksNew", "EndLineStarEffect"}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = EffectManager::Instance().GetEffect(name);
        ASSERT_NE(go, nullptr);
        // The layer has to reach the children too, inactive ones included, because each part
        // carries its own layer.
        for (engine::GameObject* part : go->SelfAndDescendants(true))
            EXPECT_EQ(part->layer(), LayerManager::EffectLayer);
        EXPECT_NE(go->GetComponentInChildren<engine::ParticleSystem>(true), nullptr);
    }
    engine::GameObject* flame = EffectManager::Instance().GetEffect("WFX_FlameThrower");
    EXPECT_GE(flame->GetComponentsInChildren<engine::ParticleSystem>(true).size(), 2u);
    engine::GameObject* endLine = EffectManager::Instance().GetEffect("EndLineStarEffect");
    ASSERT_GE(endLine->transform().childCount(), 1);
    auto* stars = endLine->transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->shape().shapeType, engine::ParticleSystemShapeType::Box);
    // The finish line divides the road width by this side of the box, so it must not be zero.
    EXPECT_GT(stars->shape().box.y, 0);

    auto material = Utility::LoadMaterial("Skidmarks");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->renderQueue(), 1800);
}

// ---- Wheel smoke ----

struct SmokeCase {
    float side, forward, accel;
    int rate;
    float size;
};

// The rows fit a rate of (4.5 × |side| + 2 × forward) × 60, cut to a whole number and held to 50,
// with the forward part left out when there is no throttle. For 0.5 and 0.2 that is 2.25 + 0.4 =
// 2.65. The size fits 4 + 8 × |side|, held to 12, so a slip of 0.1 gives 4.8.
TEST(CarEffectSmoke, RateAndSizeFollowTheRearSlips) {
    const SmokeCase cases[] = {
        {0.5f, 0.2f, 1.0f, 50, 8.0f},                                 // int(2.65 × 60) = 159, capped
        {0.1f, 0.0f, 0.0f, 27, 4.8f},                                 // int(0.45 × 60)
        {-0.1f, 0.0f, 0.0f, 27, 4.8f},                                // sign does not matter
        {0.0f, 0.1f, 1.0f, 12, 4.0f},                                 // forward slip only counts with throttle
        {0.0f, 0.1f, 0.0f, 0, 4.0f},   {2.0f, 0.0f, 0.0f, 50, 12.0f}, // size stops at 12
        {0.0f, 0.0f, 1.0f, 0, 4.0f},
    };
    for (const SmokeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.forward << " " << c.accel);
        EXPECT_EQ(CarEffect::SmokeEmissionRate(c.side, c.forward, c.accel), c.rate);
        EXPECT_NEAR(CarEffect::SmokeStartSize(c.side), c.size, 1e-4f);
    }
}

TEST_F(CarEffectGround, SmokesSitBehindTheRearWheelsAndReadTheCarsSlips) {
    Car* car = CreateRaceCar();
    auto* effect = car->gameObject().GetComponent<CarEffect>();
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->allWheelSmokes.size(), 2u);
    float r = car->GetCarWheels()[2]->radius();
    for (int i = 0; i < 2; ++i) {
        engine::ParticleSystem* smoke = effect->allWheelSmokes[i].Get();
        ASSERT_NE(smoke, nullptr);
        EXPECT_EQ(smoke->transform().parent(), &car->transform());
        EXPECT_EQ(smoke->gameObject().layer(), LayerManager::EffectLayer);
        // Wheels 2 and 3 are the rear pair, left then right. Each smoke is half a radius out to
        // its own side and one radius along the car's local z from the wheel, and below it must
        // face against the car's forward direction.
        Vector3 expected =
            car->GetCarWheels()[2 + i]->transform().localPosition() + Vector3(i == 0 ? -0.5f * r : 0.5f * r, 0, r);
        EXPECT_NEAR((smoke->transform().localPosition() - expected).magnitude(), 0, 1e-4f);
        EXPECT_NEAR((smoke->transform().forward() - car->transform().forward() * -1.0f).magnitude(), 0, 1e-3f);
    }

    (*car->CurSidewaySlips) = {0.9f, 0.9f, 0.5f, 0.1f};
    (*car->CurForwardSlips) = {0, 0, 0.2f, 0};
    car->mAccel = 1;
    effect->Update();
    EXPECT_EQ(effect->allWheelSmokes[0]->emissionRate(), 50);
    EXPECT_NEAR(effect->allWheelSmokes[0]->startSize(), 8.0f, 1e-4f);
    EXPECT_EQ(effect->allWheelSmokes[1]->emissionRate(), 27);
}

// ---- Afterburner ----

TEST_F(CarEffectGround, AfterburnersSwitchFlamesAndLightsTogether) {
    Car* car = CreateRaceCar();
    auto* effect = car->gameObject().GetComponent<CarEffect>();
    ASSERT_FALSE(effect->allAfterBurners.empty());
    // Flames and lights are matched by index, so the two lists must have the same length.
    ASSERT_EQ(effect->allAfterBurners.size(), effect->allBurnerLights.size());
    engine::Light* light = effect->allBurnerLights[0].Get();
    EXPECT_EQ(light->range(), 1);
    EXPECT_EQ(light->cullingMask(), 256);
    EXPECT_FALSE(light->enabled());
    EXPECT_FALSE(effect->allAfterBurners[0]->gameObject().activeSelf());

    effect->EnableAfterBurners(true);
    EXPECT_TRUE(effect->allAfterBurners[0]->gameObject().activeSelf());
    EXPECT_TRUE(effect->allAfterBurners[0]->isPlaying());
    EXPECT_TRUE(light->enabled());
    // The intensity is checked after a few frames and only against a range, above 0 and up to 3,
    // not against one value.
    Frames(3, 0.02);
    EXPECT_GT(light->intensity(), 0);
    EXPECT_LE(light->intensity(), 3);

    effect->EnableAfterBurners(false);
    EXPECT_FALSE(effect->allAfterBurners[0]->gameObject().activeSelf());
    EXPECT_FALSE(light->enabled());
}

TEST_F(CarEffectGround, BurstWaitsForMovementThenBurnsForOneSecond) {
    Car* car = CreateRaceCar();
    auto* effect = car->gameObject().GetComponent<CarEffect>();
    // Stronger cars burst more often, since the wait is divided by horsepower / 280. A car of 280
    // hp waits 3 to 10 seconds, one of 560 hp 1.5 to 5. The very first wait is 1 to 4 seconds
    // whatever the power.
    float hp = car->MaxEnginePower / CarUtility::HPToPower;
    EXPECT_NEAR(effect->burnMinTime, 3 / (hp / 280), 1e-3f);
    EXPECT_NEAR(effect->burnMaxTime, 10 / (hp / 280), 1e-3f);
    EXPECT_GE(effect->leftNoneBuringTime, 1);
    EXPECT_LE(effect->leftNoneBuringTime, 4);

    // The timers are set by hand to an expired value, so each change happens on the next Update
    // and the test needs no waiting.
    effect->leftNoneBuringTime = -1;
    car->speedMPS = 0.5f;
    effect->Update();
    EXPECT_FALSE(effect->isBurning); // standing still: waits with an expired timer
    car->speedMPS = 5;
    effect->Update();
    EXPECT_TRUE(effect->isBurning);
    EXPECT_TRUE(effect->allAfterBurners[0]->gameObject().activeSelf());
    effect->leftBurningTime = -0.01f;
    effect->Update();
    EXPECT_FALSE(effect->isBurning);
    EXPECT_FALSE(effect->allAfterBurners[0]->gameObject().activeSelf());
    // When a burst ends, the next wait is set at once from the car's own range, no longer from the
    // 1 to 4 seconds of the start.
    EXPECT_GE(effect->leftNoneBuringTime, effect->burnMinTime);
    EXPECT_LE(effect->leftNoneBuringTime, effect->burnMaxTime);
}

TEST_F(CarEffectGround, CarWithoutAfterburnerPointsNeverBursts) {
    // CreateRaceCar can't be used here: it would set up the effects at once, and the tags have to
    // be gone before the afterburner points are looked for.
    Car* car = CreateCar(CarResources::StockRecords().front());
    for (engine::GameObject* go : car->gameObject().SelfAndDescendants(true))
        if (go->CompareTag("AfterBurnerPoint")) go->set_tag("Untagged");
    CarUtility::InitCarEffects(car);
    auto* effect = car->gameObject().GetComponent<CarEffect>();
    EXPECT_TRUE(effect->allAfterBurners.empty());
    // The same timer and speed start a burst in a car that has afterburners, so only the missing
    // points can hold it back here.
    effect->leftNoneBuringTime = -1;
    car->speedMPS = 5;
    effect->Update();
    EXPECT_FALSE(effect->isBurning);
}

// ---- Brake lights ----

TEST_F(CarEffectGround, BrakeLightsFollowTheBrake) {
    Car* car = CreateRaceCar();
    auto* effect = car->gameObject().GetComponent<CarEffect>();
    // Frames run before the first look, so the state comes from the update and not from how the
    // model was built. The two objects are alternatives: one is hidden whenever the other shows.
    Frames(2);
    ASSERT_TRUE(effect->brakeLightOn);
    ASSERT_TRUE(effect->brakeLightOff);
    EXPECT_FALSE(effect->brakeLightOn->activeSelf());
    EXPECT_TRUE(effect->brakeLightOff->activeSelf());
    car->Brake = true;
    Frames(1);
    EXPECT_TRUE(effect->brakeLightOn->activeSelf());
    EXPECT_FALSE(effect->brakeLightOff->activeSelf());
    car->Brake = false;
    Frames(1);
    EXPECT_FALSE(effect->brakeLightOn->activeSelf());
    EXPECT_TRUE(effect->brakeLightOff->activeSelf());
}

TEST_F(CarEffectGround, OnlyThePlayersCarLaysSkidMarks) {
    Car* mine = CreateRaceCar(CarType::MyCar);
    auto* effect = mine->gameObject().GetComponent<CarEffect>();
    ASSERT_TRUE(effect->skidmarksGameObject);
    // One object carries the marks of the whole car, with a DravelWheelSkidmarks for each of the
    // four wheels.
    EXPECT_EQ(effect->skidmarksGameObject->GetComponents<DravelWheelSkidmarks>().size(), 4u);
    Car* rival = CreateRaceCar(CarType::AICar);
    EXPECT_FALSE(rival->gameObject().GetComponent<CarEffect>()->skidmarksGameObject);
}

// ---- Sparks ----

TEST_F(CarEffectGround, OneSparkPerTouchedColliderGoesBackToThePoolWhenContactEnds) {
    Car* car = CreateRaceCar(CarType::AICar);
    auto* effect = car->gameObject().GetComponent<CarEffect>();
    // The collision is filled in by hand and passed straight to the handlers, so that speed, point
    // and normal are exact and the expected numbers can be worked out.
    engine::Collision hit;
    hit.collider = wall_->GetComponent<engine::BoxCollider>();
    hit.gameObject = wall_;
    hit.relativeVelocity = Vector3(0, 0, 5);
    engine::ContactPoint contact;
    contact.point = Vector3(19.9f, 0.4f, 3);
    contact.normal = Vector3(-1, 0, 0);
    hit.contacts.push_back(contact);

    effect->OnCollisionEnter(hit);
    effect->OnCollisionEnter(hit); // the same collider keeps its one spark
    ASSERT_EQ(effect->sparkEffects.size(), 1u);
    engine::ParticleSystem* spark = effect->sparkEffects[0].spark.Get();
    EXPECT_TRUE(spark->isPlaying());
    EXPECT_EQ(spark->emissionRate(), 120); // 5 × 20 + 20
    Vector3 p = spark->transform().position();
    // The spark is moved 0.1 along the contact normal, off the wall: 19.9 − 0.1 = 19.8. Its height
    // comes from the car and not from the contact's 0.4.
    EXPECT_NEAR(p.x, 19.8f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    EXPECT_NEAR(p.y, car->GetEffectYPos(), 1e-4f);

    hit.relativeVelocity = Vector3(0, 0, 50);
    // A contact that lasts updates the spark already running. By the same formula 50 × 20 + 20
    // would be 1020.
    effect->OnCollisionStay(hit);
    EXPECT_EQ(spark->emissionRate(), 200); // capped

    // The spark is stopped and given back, not destroyed, which is why its pointer may still be
    // used below.
    effect->OnCollisionExit(hit);
    EXPECT_TRUE(effect->sparkEffects.empty());
    EXPECT_FALSE(spark->isPlaying());
    EXPECT_EQ(EffectManager::Instance().GetEffect("SparksNew"), &spark->gameObject()); // reused
}

// ---- Skid marks on the road ----

TEST_F(CarEffectGround, SlidingCarLaysMarksAndAGrippingOneDoesNot) {
    Car* car = CreateRaceCar(CarType::MyCar);
    auto* marks = car->gameObject().GetComponent<CarEffect>()->skidmarksGameObject->GetComponent<DravelSkidmarks>();
    StepPhysics(50); // settle, standing still
    EXPECT_EQ(marks->numMarks, 0);
    for (int i = 0; i < 10; ++i) {
        // The speed is set again before each step, because tyre friction would otherwise slow the
        // slide between steps.
        car->GetRigidbody()->set_velocity(Vector3(8, 0, 0)); // sliding sideways
        StepPhysics(1);
    }
    int laid = marks->numMarks;
    EXPECT_GT(laid, 0);
    EXPECT_GT(VisibleQuadCount(*marks), 0);
    // The car is held still until the slip has died away. Marks may still be added meanwhile, so
    // the count to compare with is taken only after this loop.
    for (int i = 0; i < 100; ++i) {
        car->GetRigidbody()->set_velocity(Vector3::zero);
        StepPhysics(1);
    }
    int settled = marks->numMarks;
    StepPhysics(20);
    EXPECT_EQ(marks->numMarks, settled); // no slip, no marks
    // The mesh keeps its full size of 2000 vertices, 500 quads of four, however few marks are
    // laid. That is why visible quads are counted by alpha.
    EXPECT_EQ(marks->mesh->vertexCount(), 2000);
}

// ---- Finish line ----

TEST_F(CarEffectGround, FinishLineSpansTheRoadAndShowsOnlyOnChange) {
    EffectManager& pool = EffectManager::Instance();
    // The hook stands in for a route: it puts the point at the asked distance on a straight road
    // 15 wide, and true means a point was found.
    pool.RoutePointAtDistance = [](float distance, EffectManager::RoutePoint& point) {
        point.position = Vector3(0, 0, distance);
        point.direction = Vector3::forward;
        point.wayWidthLen = 15;
        return true;
    };
    pool.CreateGameEndLineEffect(500);
    engine::GameObject* line = pool.endLineEffects.Get();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->activeSelf());
    EXPECT_FALSE(pool.currentEndlineEffectVisible);
    // The line is placed at the route point but raised by 0.5.
    EXPECT_NEAR((line->transform().position() - Vector3(0, 0.5f, 500)).magnitude(), 0, 1e-4f);
    engine::Transform* stars = line->transform().GetChild(0);
    float boxY = stars->gameObject().GetComponent<engine::ParticleSystem>()->shape().box.y;
    // The scale stretches the box to the road's width plus a fifth. A box side of 10 would give 15
    // / 10 × 1.2 = 1.8, so the stars span 18.
    EXPECT_NEAR(stars->localScale().x, 15 / boxY * 1.2f, 1e-4f);

    pool.ShowGameEndLineEffect(true);
    EXPECT_TRUE(line->activeSelf());
    line->SetActive(false); // someone else hid it: a second "show" does not act
    pool.ShowGameEndLineEffect(true);
    EXPECT_FALSE(line->activeSelf());
    // Asking to hide resets the remembered state, so the next request to show is a change again
    // and switches the object on.
    pool.ShowGameEndLineEffect(false);
    pool.ShowGameEndLineEffect(true);
    EXPECT_TRUE(line->activeSelf());
}

} // namespace
