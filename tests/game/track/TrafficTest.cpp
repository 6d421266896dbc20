// Traffic: slots laid along the race from a density row, made real near the player, driven in
// lane, recycled, and gone after a restart.
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/Utility.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/NpcCarAI.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/WorldRegistration.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <map>

using namespace DevAroridi;
using engine::Vector3;
using Slot = NPCCarManager::NPCCarCreateData;

namespace {

// The tests place the player and the slots by writing progress distances, then either call the
// traffic manager's methods directly, for an exact edge, or let frames run it, for behaviour over
// time.
class TrafficTest : public TrackTestGround {
protected:
    // InMatch must be on, because frames make no traffic cars outside a match.
    void SetUp() override {
        TrackTestGround::SetUp();
        LoadStadium(StadiumTrack{});
        RaceState::Instance().InMatch = true;
    }
    // The instance is looked up on each call and dereferenced unchecked, so this must not be used
    // after a restart, which leaves Instance null.
    NPCCarManager& traffic() { return *NPCCarManager::Instance; }
    const std::vector<NPCCarData>& models() { return ConfigFileManager::Instance().GetNPCCarConfigs(); }
    // A weight belongs to the model at the same index in models(), so {0, 3, 1} gives model 0
    // nothing and model 1 three times the share of model 2.
    static NpcCarDistribution Row(float space, float probability, std::vector<int32_t> weights) {
        NpcCarDistribution row;
        row.DeltaSpace = space;
        row.Probability = probability;
        row.CarTypeProbability = std::move(weights);
        return row;
    }
    // The player's car on the road at a progress distance, held still.
    MyCarAI& PlayerAt(float progress) {
        Car* me = CarManager::Instance->CreateMyCar(StockRecord(), progress, 0);
        // The cast result is dereferenced at once, so CreateMyCar has to give the car a MyCarAI.
        MyCarAI& tracker = *me->TheAI.As<MyCarAI>().Get();
        // With the tracker off, currentProgressDistance keeps the value a test writes to it, even
        // over several frames.
        tracker.set_enabled(false);
        return tracker;
    }
    // Destroys the traffic cars (the player's car stays) and forgets the slots.
    void ClearTraffic() {
        // The cars go first: Clear empties this list, and the references needed to destroy them
        // would be lost.
        for (const auto& car : traffic().allNPCCars) CarManager::Instance->DestroyCar(car.Get());
        traffic().Clear();
        // Destruction takes effect with the next frame, so one is run before a test lays new
        // slots.
        Frames(1);
    }
};

// Positions start at start + 450 and must stay below end - 450. For 0 to 2000 every 60 m, 450 + 60
// * i stays below 1550 up to i = 18, which makes 19 slots; at 100 m spacing 1550 itself is left
// out, which makes 11.
TEST_F(TrafficTest, SlotsAreLaidFromTheStartPlus450ToTheEndMinus450) {
    struct Case {
        float start, end, space, probability;
        size_t slots;
    };
    const Case cases[] = {
        {0, 2000, 100, 1, 11},                         // 450, 550, ..., 1450
        {100, 2000, 100, 1, 10},                       // 550 ... 1450
        {0, 2000, 60, 1, 19},    {0, 2000, 100, 0, 0}, // a row without traffic
        {0, 900, 10, 1, 0},                            // a race of 900 m has no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " every " << c.space);
        // Each case starts without slots, so the count below is its own.
        traffic().Clear();
        traffic().LayOutSlots(Row(c.space, c.probability, {1, 1}), models(), c.start, c.end);
        // The loop indexes the list up to c.slots, so a wrong size has to end the test here.
        ASSERT_EQ(traffic().allNpcCarCreateList.size(), c.slots);
        for (size_t i = 0; i < c.slots; ++i) {
            const Slot& slot = traffic().allNpcCarCreateList[i];
            // Where slots are expected the probability is 1, so no position is skipped and slot i
            // stands at the i-th position.
            EXPECT_FLOAT_EQ(slot.carCurrentProgressDistance, c.start + 450 + c.space * i);
            // Offsets are fractions of the road's width from its middle. The right lane reaches
            // from 1/6 to 1/2, so 0.45 still lies inside the road's edge.
            EXPECT_GE(slot.offsetToCreate, -0.45f);
            EXPECT_LE(slot.offsetToCreate, 0.45f);
        }
        // Both limits are set even when no slot is laid, as the cases with 0 slots check.
        EXPECT_FLOAT_EQ(traffic().npcStartProgressDistance, c.start + 450);
        EXPECT_FLOAT_EQ(traffic().npcEndProgressDistance, c.end + 100);
    }
}

TEST_F(TrafficTest, ModelsAndSlotsAreDrawnByTheRowsChances) {
    // A fixed seed makes the draws repeatable, so the tolerances below cannot fail by chance on
    // some runs.
    engine::Random::InitState(7);
    traffic().LayOutSlots(Row(1, 0.3f, {0, 3, 1}), models(), 0, 20900); // 20000 positions
    std::map<std::string, int> counts;
    for (const Slot& slot : traffic().allNpcCarCreateList) ++counts[slot.npcCarConfig.NPCCarModelName];
    const float n = static_cast<float>(traffic().allNpcCarCreateList.size());
    // About 6000 of the 20000 positions should get a slot. The standard deviation of the share is
    // near 0.003, so 0.02 is a wide margin that still catches a wrong chance.
    EXPECT_NEAR(n / 20000, 0.3f, 0.02f);
    EXPECT_EQ(counts.count(models()[0].NPCCarModelName), 0u); // weight 0: never
    // Weights 3 and 1 out of a total of 4 give 0.75 and 0.25 of the slots made, not of the
    // positions.
    EXPECT_NEAR(counts[models()[1].NPCCarModelName] / n, 0.75f, 0.03f);
    EXPECT_NEAR(counts[models()[2].NPCCarModelName] / n, 0.25f, 0.03f);
}

TEST_F(TrafficTest, ADensityRowThatCannotBeUsedIsAClearErrorAndNoTraffic) {
    struct Case {
        NpcCarDistribution row;
        const char* message;
    };
    // Each row breaks one rule. Models are counted from 0 in the messages, so the -2 in second
    // place is reported as model 1.
    const Case cases[] = {
        {Row(0, 0.5f, {1}), "DeltaSpace 0"},
        {Row(50, 0.5f, {0, 0, 0}), "no traffic model has a weight above 0"},
        {Row(50, 0.5f, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), "weighs 10 traffic models but there are 6"},
        {Row(50, 0.5f, {1, -2}), "the weight of traffic model 1 is negative"},
    };
    for (const Case& c : cases)
        EXPECT_NE(NPCCarManager::CheckDistribution(c.row, models()).find(c.message), std::string::npos) << c.message;
    EXPECT_EQ(NPCCarManager::CheckDistribution(Row(50, 0.5f, {1, 0, 2}), models()), "");
    EXPECT_EQ(NPCCarManager::CheckDistribution(Row(50, 0, {0, 0}), models()), ""); // no traffic asked for

    GameDataManager::Instance().CurrentLevelData = LevelData{};
    GameDataManager::Instance().CurrentLevelData->npcCarDistribution = 99;
    // The capture has to exist before the call whose error it is to hold.
    engine::LogCapture log;
    // An unknown row number must end in a logged error and an empty slot list, not in an access
    // outside the configuration's rows.
    traffic().GenerateAllNPCCars();
    EXPECT_TRUE(traffic().allNpcCarCreateList.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "npcCarDistribution 99 is not a row"));
}

TEST_F(TrafficTest, ASlotBecomesACarOnlyBetween120MetresBehindAnd300MetresAhead) {
    MyCarAI& me = PlayerAt(600);
    struct Case {
        float gap;
        bool made;
    };
    // Both ends are exclusive, and a slot exactly level with the player is refused too, while half
    // a metre to either side is accepted.
    const Case cases[] = {{0, false},   {0.5f, true},  {299, true},  {300, false},
                          {-119, true}, {-120, false}, {-0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap);
        ClearTraffic();
        me.currentProgressDistance = 600;
        traffic().allNpcCarCreateList.emplace_back(models()[0], 600 + c.gap, 0);
        // UpdateCars is called directly, and its result tells whether a car was made. Running
        // frames instead would let the slot move on with game time and blur the edge.
        EXPECT_EQ(traffic().UpdateCars(), c.made);
        EXPECT_EQ(traffic().allNPCCars.size(), c.made ? 1u : 0u);
        EXPECT_EQ(static_cast<bool>(traffic().allNpcCarCreateList[0].theCarCreated), c.made);
    }
}

TEST_F(TrafficTest, ACarIsRemovedBeyond300MetresAheadOr120BehindAndItsSlotGoesOn) {
    MyCarAI& me = PlayerAt(600);
    struct Case {
        float gap;
        bool stays;
    };
    // Here the ends are inclusive: a car at exactly 300 m ahead or 120 m behind stays, though a
    // slot at that gap would not become a car.
    const Case cases[] = {{300, true}, {300.1f, false}, {-120, true}, {-120.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap);
        ClearTraffic();
        traffic().npcStartProgressDistance = 475;
        // The end limit is set far away so that in these cases distance from the player alone
        // decides.
        traffic().npcEndProgressDistance = 5000;
        me.currentProgressDistance = 600;
        traffic().allNpcCarCreateList.emplace_back(models()[0], 700, 0.2f);
        ASSERT_TRUE(traffic().UpdateCars());
        NPCCar* car = traffic().allNPCCars.at(0).Get();
        // Only the tracked progress is moved, not the car's body: removal is decided from this
        // value.
        car->TheAI.As<BaseCarAI>()->currentProgressDistance = 600 + c.gap;
        traffic().UpdateCars();
        const Slot& slot = traffic().allNpcCarCreateList[0];
        EXPECT_EQ(static_cast<bool>(slot.theCarCreated), c.stays);
        EXPECT_EQ(traffic().allNPCCars.size(), c.stays ? 1u : 0u);
        if (!c.stays) {
            // The slot takes over where the car had got to, not where it was made: a car removed
            // at a gap of 300.1 leaves its slot at 900.1, not at 700.
            EXPECT_FLOAT_EQ(slot.carCurrentProgressDistance, 600 + c.gap); // from the car's place
            // A Ref reads as false once its object is destroyed, which a raw pointer could not
            // show.
            const engine::Ref<NPCCar> gone = car;
            Frames(1);
            EXPECT_FALSE(gone); // destroyed by the car manager
        }
    }
    // A car past the end + 100 m goes, and its slot starts again at the start + 450 m.
    ClearTraffic();
    traffic().npcStartProgressDistance = 475;
    traffic().npcEndProgressDistance = 1200;
    me.currentProgressDistance = 1150;
    traffic().allNpcCarCreateList.emplace_back(models()[0], 1160, 0);
    ASSERT_TRUE(traffic().UpdateCars());
    // At 1201 the car is just 51 m ahead of the player, well inside the window, so the end limit
    // of 1200 is what removes it.
    traffic().allNPCCars.at(0)->TheAI.As<BaseCarAI>()->currentProgressDistance = 1201;
    traffic().UpdateCars();
    EXPECT_FALSE(traffic().allNpcCarCreateList[0].theCarCreated);
    EXPECT_FLOAT_EQ(traffic().allNpcCarCreateList[0].carCurrentProgressDistance, 475);
}

TEST_F(TrafficTest, AVirtualSlotMovesOnAtItsModelsTopSpeed) {
    MyCarAI& me = PlayerAt(25);
    const NPCCarData& model = models()[0];
    // The slot is 1475 m ahead of the player, far outside the 300 m window, so it stays without a
    // car throughout.
    traffic().allNpcCarCreateList.emplace_back(model, 1500, 0);
    traffic().npcEndProgressDistance = 5000;
    const double t0 = engine::Time::time();
    Frames(60); // examined every frame: it moves with the game time
    const float moved = traffic().allNpcCarCreateList[0].carCurrentProgressDistance - 1500;
    const float seconds = static_cast<float>(engine::Time::time() - t0);
    // MaxSpeed is in km/h, hence the 3.6. The tolerance is one frame's travel at 60 frames a
    // second: at 72 km/h, 20 / 60 or about 0.33 m.
    EXPECT_NEAR(moved, seconds * model.MaxSpeed / 3.6f, model.MaxSpeed / 3.6f / 60 + 1e-3f);
    EXPECT_FLOAT_EQ(me.currentProgressDistance, 25);
}

TEST_F(TrafficTest, AtMostOneCarIsMadeAFrameFromTenSlotsExamined) {
    MyCarAI& me = PlayerAt(600);
    // The slots lie 50 to 210 m ahead, all inside the window from the start, so nothing but the
    // limit per frame spreads the five cars over five frames.
    for (int i = 0; i < 5; ++i) traffic().allNpcCarCreateList.emplace_back(models()[i % 3], 650 + 40 * i, 0);
    for (int frame = 1; frame <= 5; ++frame) {
        Frames(1);
        EXPECT_EQ(traffic().allNPCCars.size(), static_cast<size_t>(frame));
    }
    // Nothing happens outside a match.
    traffic().Clear();
    traffic().allNpcCarCreateList.emplace_back(models()[0], 700, 0);
    RaceState::Instance().InMatch = false;
    Frames(3);
    EXPECT_TRUE(traffic().allNPCCars.empty());
    EXPECT_FLOAT_EQ(me.currentProgressDistance, 600);
}

TEST_F(TrafficTest, ATrafficCarDrivesInItsLaneAtItsTopSpeed) {
    PlayerAt(25);
    const NPCCarData& model = models()[0];
    // An offset of 0.3 is asked for, but the car is put on the centre of the lane that holds it,
    // 1/3.
    NPCCar* car = CarManager::Instance->CreateNPCCar(model, 150, 0.3f);
    auto* ai = car->TheAI.As<NpcCarAI>().Get();
    ASSERT_NE(ai, nullptr);
    EXPECT_NEAR(ai->CurCarWayOffset(), 1.0f / 3, 1e-5f); // the right lane's centre
    EXPECT_FLOAT_EQ(ai->DetectingBasePointDistance, 5);
    EXPECT_FLOAT_EQ(ai->DetectingPointSpeedFactor, 3);
    EXPECT_NEAR(car->SpeedMPS(), 0, 1e-3f);
    // Along the straight it keeps to its lane's centre, in the bend within its lane (its
    // look-ahead point on the arc draws it towards the inside).
    for (int i = 0; i < 500; ++i) {
        StepPhysics(1);
        if (i == 100) {
            EXPECT_NEAR(ai->CurCarWayOffset(), 1.0f / 3, 0.02f);
        }
        ASSERT_GT(ai->CurCarWayOffset(), 1.0f / 6) << "step " << i;
        ASSERT_LT(ai->CurCarWayOffset(), 0.5f) << "step " << i;
    }
    EXPECT_NEAR(car->SpeedMPS(), model.MaxSpeed / 3.6f, 1.0f);
    // The car starts from rest, so nine seconds' drive at top speed is the least expected; the
    // rest of the run allows for getting up to speed.
    EXPECT_GT(ai->currentProgressDistance, 150 + 9 * model.MaxSpeed / 3.6f);
}

TEST_F(TrafficTest, TheSpeedControllerBrakesAboveTheTopSpeed) {
    NPCCar* car = CarManager::Instance->CreateNPCCar(models()[0], 150, 0);
    const float top = car->maxSpeed;
    struct Case {
        float speed, motor, brake, outOfControl;
    };
    // 3.6 km/h (1 m/s) above the top speed: no drive, front brakes 50.
    const Case cases[] = {{top + 1, 0, 50, 1 / top},
                          {top, 0.5f * car->Torque, 0, 0},
                          {top - 4, 1.5f * car->Torque, 0, 0},
                          {top + 2 * top, 0, 100 * top, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.speed << " m/s");
        // The speed is written and ApplyTorque called without a physics step between, so the
        // torques follow from exactly this speed.
        car->speedMPS = c.speed;
        car->ApplyTorque();
        const auto& wheels = car->GetCarWheels();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(wheels[i]->motorTorque(), c.motor, 1e-2f);
        EXPECT_NEAR(wheels[0]->brakeTorque(), c.brake, 1e-2f);
        EXPECT_NEAR(wheels[1]->brakeTorque(), c.brake, 1e-2f);
        EXPECT_NEAR(car->OutOfControl(), c.outOfControl, 1e-5f);
    }
}

TEST_F(TrafficTest, ATrafficCarStartsClearOfWhatIsOnTheRoad) {
    PlayerAt(25);
    // A crate on the road where the car would start.
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->set_layer(19);
    crate->transform().set_position(Vector3(0, 0.5f, 200));
    // The box reaches 6 m to either side, so the car can get clear along the road but not by a
    // small shift sideways.
    crate->AddComponent<engine::BoxCollider>()->set_size(Vector3(12, 1, 1));
    NPCCar* car = CarManager::Instance->CreateNPCCar(models()[0], 200, 0);
    auto* ai = car->TheAI.As<NpcCarAI>().Get();
    const float r = ai->CarSize().z * 0.5f;
    // One length is enough here: a 4.4 m car centred at 204.4 has its rear at 202.2, beyond the
    // crate's far face at 200.5.
    EXPECT_NEAR(ai->startDistance, 200 + 2 * r, 1e-3f); // the first step is one car length
    EXPECT_TRUE(ai->mCarCollider->enabled());
}

TEST_F(TrafficTest, ARestartClearsTheTrafficAndTheCars) {
    // The restart steps are shared by the whole program, so the list is emptied again at the end
    // of the test.
    Utility::SetRestartSteps({&ResetWorldState}); // this layer's restart step
    MyCarAI& me = PlayerAt(600);
    for (int i = 0; i < 3; ++i) traffic().allNpcCarCreateList.emplace_back(models()[i], 650 + 60 * i, 0);
    // One car is made per frame, so three slots in range need three frames.
    Frames(3);
    ASSERT_EQ(traffic().allNPCCars.size(), 3u);
    (void)me;
    // This destroys the objects of the world, so pointers and references taken before, such as me,
    // must not be used below.
    Utility::RestartApp();
    EXPECT_FALSE(NPCCarManager::Instance);
    EXPECT_FALSE(CarManager::Instance);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<NPCCar>(true).empty());
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<Car>(true).empty());
    EXPECT_FALSE(RaceState::Instance().InMatch);
    EXPECT_TRUE(TrackLevel::Instance().GetAllCheckPoints().empty());
    // A new traffic manager starts empty.
    auto* fresh = engine::GameObject::Create("Main")->AddComponent<NPCCarManager>();
    EXPECT_TRUE(fresh->allNpcCarCreateList.empty());
    EXPECT_EQ(fresh->currentSearchCarIndex, 0);
    Utility::SetRestartSteps({});
}

} // namespace
