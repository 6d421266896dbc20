// The car manager: the race's cars at the start distance, the registry, stopping and clearing.
#include "game/vehicle/CarManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/SoundManager.h"
#include "game/frame/Utility.h"
#include "game/track/CarAI.h"
#include "game/track/CarCheckPoint.h"
#include "game/track/GhostCarAI.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarEffect.h"
#include "game/vehicle/CarSound.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/RoadDecal.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::Vector3;

namespace {

// Builds whole races on a test stadium and checks what the car manager creates, registers, stops
// and clears. Player() must run before CreateCars(), because the manager takes the player's car,
// the ghost's car and the ghost's time from the game data. The match type decides whether a rival
// is made at all, and the ghost level together with the recorded time decides which kind. Tests
// that change the registry or destroy cars run a frame before they look at the outcome.
class CarManagerTest : public TrackTestGround {
protected:
    // A player owning one stock car of `ghostLevel`, against a ghost of car model 1.
    void Player(int ghostLevel, float ghostTime) {
        PlayerData player;
        PlayerCarData car;
        car.playerCarBaseData = StockRecord(0);
        car.playerCarBaseData.GhostLevel = static_cast<uint8_t>(ghostLevel);
        car.playerCarBaseData.IsAT = true;
        // The only owned car, so it is the one the race uses as the player's current car.
        player.OwnCars.push_back(car);
        GameDataManager& data = GameDataManager::Instance();
        data.MyPlayer = player;
        data.CurrentGhostPlayerCarData = StockRecord(1);
        data.GhostRecordTime = ghostTime;
    }
    CarManager& cars() { return *CarManager::Instance; }
    // Throws when the race has no rival, and the unchecked cast is right only for race cars, not
    // for traffic.
    Car* Rival() { return static_cast<Car*>(cars().RivalsCar.at(0).Get()); }
};

TEST_F(CarManagerTest, ThePlayerAndTheRivalStartAtTheStartDistanceInTheirLanes) {
    struct Case {
        int ghostLevel;
        float ghostTime;
        float lanes;
        bool pacer;
        bool rookie;
        float rookieThrottle, protectFactor;
    };
    // The last row sets the two conditions apart: level 5 is high enough for a pacer, but with a
    // time of 0 the rival is an ordinary computer car, and its level still denies it the rookie
    // protection.
    const Case cases[] = {
        {0, 80, 3, false, true, 0.8f, 100}, // beginners get a computer rival that spares them
        {1, 80, 2, false, true, 0.9f, 200},
        {2, 80, 3, true, false, 1, 0}, // from ghost level 2 a pacer, when the ghost has a time
        {5, 0, 2, false, false, 1, 0}, // no recorded time: a computer rival, unprotected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ghost level " << c.ghostLevel << ", time " << c.ghostTime << ", " << c.lanes
                                        << " lanes");
        // Cars of the previous row must go before their track does, and the registry must be empty
        // for the count of two at the end of the loop.
        cars().ClearAllCars();
        // The old stadium is destroyed at once rather than at the end of a frame, so the new one
        // is never loaded beside it.
        for (engine::GameObject* root : engine::World::Get().Roots())
            if (root->name() == "Stadium") engine::DestroyImmediate(root);
        StadiumTrack track;
        track.lanes = c.lanes;
        LoadStadium(track);
        Player(c.ghostLevel, c.ghostTime);
        RaceState::Instance().CurrentMatchType = MatchType::GhostPK;
        // Filled by the creation event, which shows that listeners are handed the very car that
        // MyCar holds afterwards.
        Car* seen = nullptr;
        cars().MyCarCreated.Subscribe(nullptr, [&](Car* car) { seen = car; });
        std::string rivalName;
        cars().RivalCreated.Subscribe(nullptr, [&](Car*, std::string name, int type) {
            rivalName = name;
            EXPECT_EQ(type, -1);
        });

        cars().CreateCars();
        Car* me = cars().MyCar.Get();
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(seen, me);
        EXPECT_TRUE(me->IsATGears);
        ASSERT_EQ(cars().RivalsCar.size(), 1u);
        Car* rival = Rival();
        EXPECT_EQ(rival->carType, c.pacer ? CarType::GhostCar : CarType::AICar);
        EXPECT_EQ(rivalName, CarUtility::GetCarName(StockRecord(1)));
        auto* mine = me->TheAI.As<MyCarAI>().Get();
        // Both kinds of rival can be read as CarAI, so the rookie values are checked the same way
        // for each; the dynamic_cast below tells the pacer apart.
        auto* theirs = rival->TheAI.As<CarAI>().Get();
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(MyCarAI::Instance.Get(), mine);
        EXPECT_EQ(dynamic_cast<GhostCarAI*>(theirs) != nullptr, c.pacer);
        EXPECT_EQ(theirs->MyPlayerIsRookie, c.rookie);
        EXPECT_FLOAT_EQ(theirs->rookieaAccFactor, c.rookieThrottle);
        EXPECT_FLOAT_EQ(theirs->protectRookieFactor, c.protectFactor);
        // Both at the start distance; on three lanes the player in the middle and the rival a
        // lane beside, otherwise a quarter of the width either side.
        EXPECT_FLOAT_EQ(mine->startDistance, RaceState::Instance().GameStartDistance);
        EXPECT_FLOAT_EQ(theirs->startDistance, RaceState::Instance().GameStartDistance);
        if (c.lanes == 3) {
            EXPECT_NEAR(mine->CurCarWayOffset(), 0, 1e-5f);
            // Offsets are fractions of the track's width, so one lane of three is 1/3. The side is
            // left open, hence the absolute value.
            EXPECT_NEAR(std::fabs(theirs->CurCarWayOffset()), 1.0f / 3, 1e-5f);
        } else {
            // With two lanes the lane centres lie a quarter of the width from the middle, and the
            // rival takes the side opposite the player.
            EXPECT_NEAR(std::fabs(mine->CurCarWayOffset()), 0.25f, 1e-5f);
            EXPECT_NEAR(theirs->CurCarWayOffset(), -mine->CurCarWayOffset(), 1e-5f);
        }
        // The body colliders slide on walls by the materials of their roles.
        ASSERT_NE(CarUtility::FindCarMainCollider(me)->material(), nullptr);
        EXPECT_EQ(CarUtility::FindCarMainCollider(me)->material()->name(), "mycar");
        ASSERT_NE(CarUtility::FindCarMainCollider(rival)->material(), nullptr);
        EXPECT_EQ(CarUtility::FindCarMainCollider(rival)->material()->name(), c.pacer ? "ghostcar" : "cpucar");
        // Race cars carry their effects, road decals and checkpoint tracker.
        for (Car* car : {me, rival}) {
            EXPECT_NE(car->GetComponent<CarEffect>(), nullptr);
            EXPECT_NE(car->GetComponent<RoadDecal>(), nullptr);
            EXPECT_NE(car->carCheckPoint.Get(), nullptr);
        }
        EXPECT_EQ(cars().allCreatedCars.size(), 2u);
        // The handlers hold references to variables of this pass. Left subscribed, they would be
        // called in the next row after those variables are gone.
        cars().MyCarCreated.Clear();
        cars().RivalCreated.Clear();
    }
}

TEST_F(CarManagerTest, OutsideAGhostRaceOnlyThePlayersCarIsMade) {
    LoadStadium(StadiumTrack{});
    Player(3, 60);
    // The ghost car, its level and its time of 60 would be enough for a pacer, so only the match
    // type keeps the rival away.
    RaceState::Instance().CurrentMatchType = MatchType::Story;
    cars().CreateCars();
    EXPECT_TRUE(cars().MyCar);
    EXPECT_TRUE(cars().RivalsCar.empty());
}

TEST_F(CarManagerTest, CollidersLeadToTheirCarAndRivalDistancesFollowTheProgress) {
    LoadStadium(StadiumTrack{});
    Player(3, 60);
    cars().CreateCars();
    Car* me = cars().MyCar.Get();
    Car* rival = Rival();
    EXPECT_EQ(cars().FindCarByCollider(CarUtility::FindCarMainCollider(me)), me);
    EXPECT_EQ(cars().FindCarByCollider(CarUtility::FindCarMainCollider(rival)), rival);
    engine::GameObject* post = engine::GameObject::Create("Post");
    auto* box = post->AddComponent<engine::BoxCollider>();
    // This first lookup matters for the next check, as it stores the answer "no car" for the
    // collider.
    EXPECT_EQ(cars().FindCarByCollider(box), nullptr);
    // The negative answer is kept: the post stays no car until the next race.
    post->transform().SetParent(&me->transform());
    EXPECT_EQ(cars().FindCarByCollider(box), nullptr);

    // The distances are set by hand and no frame runs, so the trackers cannot overwrite them
    // before they are read.
    me->TheAI.As<BaseCarAI>()->currentProgressDistance = 500;
    rival->TheAI.As<BaseCarAI>()->currentProgressDistance = 450;
    // The distances are worked out in this call and not when they are read, so it must follow each
    // change of progress. Here 500 - 450 gives 50, positive while the player leads.
    cars().NotifyDriveDistance(0);
    EXPECT_FLOAT_EQ(cars().AdvanceRivalDistance(), 50);
    EXPECT_TRUE(cars().IsMeFirstPlace());
    rival->TheAI.As<BaseCarAI>()->currentProgressDistance = 520;
    cars().NotifyDriveDistance(0);
    // 500 - 520 gives -20: a negative distance means the rival is ahead.
    EXPECT_FLOAT_EQ(cars().AdvanceRivalDistance(), -20);
    EXPECT_FLOAT_EQ(cars().RivalsToMyCarDistance.at(0), -20);
    EXPECT_FALSE(cars().IsMeFirstPlace());
}

TEST_F(CarManagerTest, StoppingLetsGoOfTheControlsAndSilencesTheRaceCars) {
    // Added before the cars are made, so that it is there when their engine sounds start.
    main_->AddComponent<SoundManager>();
    LoadStadium(StadiumTrack{});
    Player(3, 60);
    cars().CreateCars();
    Frames(2); // the engine sounds start on the cars' first frame
    Car* me = cars().MyCar.Get();
    Car* rival = Rival();
    NPCCar* traffic = cars().CreateNPCCar(ConfigFileManager::Instance().GetNPCCarConfigs().at(0), 300, 0);
    // Nonzero values on all three cars make a reset visible, and make it equally visible that the
    // traffic car keeps its own.
    for (BaseCar* car : std::initializer_list<BaseCar*>{me, rival, traffic}) {
        car->mAccel = 1;
        car->mSteer = 5;
    }
    me->Brake = true;
    cars().StopNoneNPCCars();
    for (Car* car : {me, rival}) {
        // The tracker is what drives the car, so it has to be off as well; otherwise it could set
        // the cleared controls again on a later frame.
        EXPECT_FALSE(car->TheAI->enabled());
        EXPECT_EQ(car->mAccel, 0);
        EXPECT_EQ(car->mSteer, 0);
        // The argument includes inactive children, so a sound on a switched-off part cannot escape
        // the check.
        const auto sources = car->gameObject().GetComponentsInChildren<engine::AudioSource>(true);
        ASSERT_FALSE(sources.empty());
        for (engine::AudioSource* source : sources) EXPECT_FALSE(source->enabled());
    }
    EXPECT_TRUE(me->Brake); // the brake and the gear are left as they are
    // Traffic keeps driving.
    EXPECT_TRUE(traffic->TheAI->enabled());
    EXPECT_EQ(traffic->mAccel, 1);
    // Takes the type of car to stop, which reaches the traffic that the call above passed over.
    cars().StopCars(CarType::NPCCar);
    EXPECT_FALSE(traffic->TheAI->enabled());
}

TEST_F(CarManagerTest, DestroyingAndClearingTakeOnlyRegisteredCars) {
    LoadStadium(StadiumTrack{});
    Player(3, 60);
    cars().CreateCars();
    Car* me = cars().MyCar.Get();
    NPCCar* traffic = cars().CreateNPCCar(ConfigFileManager::Instance().GetNPCCarConfigs().at(1), 300, 0);
    // Made by the fixture and not by the manager, so the registry counts three: the player, the
    // rival and the traffic car.
    Car* stranger = CreateCar(StockRecord(2), Vector3(-50, 1, 0));
    EXPECT_EQ(cars().allCreatedCars.size(), 3u);

    cars().DestroyCar(stranger); // not made here: left alone
    // Destruction takes effect with the frame, so without it the stranger would look alive even if
    // it had been marked for removal.
    Frames(1);
    EXPECT_FALSE(stranger->gameObject().destroyed());
    cars().DestroyCar(traffic);
    Frames(1);
    EXPECT_EQ(cars().allCreatedCars.size(), 2u);

    // A Ref reads as empty once its car is destroyed; the raw pointer me would dangle and could
    // not be tested.
    const engine::Ref<Car> mine = me;
    cars().ClearAllCars();
    Frames(1);
    EXPECT_FALSE(mine);
    EXPECT_FALSE(cars().MyCar); // the player's car reads as none
    EXPECT_TRUE(cars().allCreatedCars.empty());
    EXPECT_TRUE(cars().RivalsCar.empty());
    EXPECT_TRUE(cars().RivalsToMyCarDistance.empty());
    // The tracker's static reference has to end with the car, or code using it would still find
    // the tracker of the finished race.
    EXPECT_FALSE(MyCarAI::Instance);
    EXPECT_FALSE(stranger->gameObject().destroyed());
}

TEST_F(CarManagerTest, TheDriveDistanceOfTheRaceIsReadFromThePlayersCar) {
    LoadStadium(StadiumTrack{});
    Player(3, 60);
    GameDataManager& data = GameDataManager::Instance();
    EXPECT_EQ(data.GetDriverDistanceKM(), 0); // no car yet
    cars().CreateCars();
    auto* mine = cars().MyCar->TheAI.As<BaseCarAI>().Get();
    // Counted from the start distance, not from the beginning of the track: 1800 m driven gives 1,
    // as only whole kilometres count.
    mine->currentProgressDistance = mine->startDistance + 1800;
    EXPECT_EQ(data.GetDriverDistanceKM(), 1);
    // The player's stored car shows the same whole kilometre in its total once the distance has
    // been asked for.
    EXPECT_EQ(data.GetCurrentPlayerCarData()->DriveTotalDistance, 1u);
}

} // namespace
