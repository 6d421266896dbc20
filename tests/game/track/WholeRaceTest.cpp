// A whole race on the stadium with an obstacle: the player's car driven by the computer, a
// computer rival, and the traffic of a density row of the game's configuration, with the turn
// signs handed out as the display asks for them.
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/track/CarAI.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RaceState.h"
#include "game/track/TrafficSignalManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/RoadDecal.h"
#include "tests/game/track/AutoPilot.h"
#include "tests/game/track/TrackTestGround.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace DevAroridi;

namespace {

class WholeRaceTest : public TrackTestGround {
protected:
    Car* PlayersCar(float offset) {
        CarManager& cars = *CarManager::Instance;
        Car* me = cars.CreateCar(StockRecord(0), CarType::MyCar);
        cars.MyCar = me;
        me->gameObject().AddComponent<AutoPilot>()->Go(me, RaceState::Instance().GameStartDistance, offset);
        CarUtility::InitCarEffects(me);
        return me;
    }
};

TEST_F(WholeRaceTest, TrafficSignsAndFinishOverAWholeRace) {
    StadiumTrack track;
    track.obstacles.push_back({1000, 0.3f, 2}); // in the right lane of the back straight
    LoadStadium(track);
    RaceState& race = RaceState::Instance();
    race.CurrentMatchType = MatchType::GhostPK;
    race.TotalTime = race.LeftTime = 150;
    race.CanDirve = race.RivalCanDrive = true;
    std::vector<BaseCar*> finished;
    race.CarFinished.Subscribe(nullptr, [&](BaseCar* car) { finished.push_back(car); });
    const int densityRow = 0;
    GameDataManager::Instance().CurrentLevelData = Row(0, 1);
    GameDataManager::Instance().CurrentLevelData->npcCarDistribution = densityRow;
    const NpcCarDistribution& density = ConfigFileManager::Instance().GetNpcCarDistribution().at(densityRow);

    Car* me = PlayersCar(0);
    Car* rival = CarManager::Instance->CreateAICar(StockRecord(1), race.GameStartDistance, -1.0f / 3);
    MyCarAI& tracker = *me->TheAI.As<MyCarAI>().Get();
    TrafficSignalManager::Instance().Init(race.GameStartDistance, race.GameEndDistance);
    const std::vector<TrafficSignal> warnings = TrafficSignalManager::Instance().TrafficSignalList;
    race.InMatch = true;
    NPCCarManager& traffic = *NPCCarManager::Instance;
    traffic.GenerateAllNPCCars();
    const size_t slots = traffic.allNpcCarCreateList.size();
    ASSERT_GT(slots, 0u);

    // The bends (each half circle is several right bends) and the obstacle are warned.
    int bends = 0, obstacles = 0;
    for (const TrafficSignal& w : warnings) {
        if (w.SignalType == TrafficSignalType::TurnRightLittle || w.SignalType == TrafficSignalType::TurnRightBig)
            ++bends;
        if (w.SignalType == TrafficSignalType::Obstacle) ++obstacles;
        EXPECT_NE(w.SignalType, TrafficSignalType::TurnLeftBig);
        EXPECT_NE(w.SignalType, TrafficSignalType::TurnLeftLittle);
    }
    EXPECT_GE(bends, 4);
    EXPECT_EQ(obstacles, 1);

    std::set<std::string> modelsSeen;
    size_t mostCars = 0;
    int handedOut = 0;
    for (int step = 0; step < 150 * 50 && std::find(finished.begin(), finished.end(), me) == finished.end(); ++step) {
        RaceSteps(1);
        const float p = tracker.currentProgressDistance;
        // The display's query: each warning comes between 200 m and one step's drive ahead.
        while (auto sign = TrafficSignalManager::Instance().GetNextSignal()) {
            ++handedOut;
            EXPECT_GT(sign->Distance, p) << "warned only when reached";
            EXPECT_LT(sign->Distance, p + 200);
        }
        mostCars = std::max(mostCars, traffic.allNPCCars.size());
        for (const auto& ref : traffic.allNPCCars) {
            NPCCar* car = ref.Get();
            ASSERT_NE(car, nullptr);
            modelsSeen.insert(car->GetNpcCarData().NPCCarModelName);
            const BaseCarAI* ai = car->TheAI.As<BaseCarAI>().Get();
            float c = ai->currentProgressDistance;
            // A car that has just passed the loop's end reads from 0 until it is examined.
            if (p - c > track.Length() / 2) c += track.Length();
            // A new car starts where its slot stood, moved on past any car in the way there (in
            // growing leaps: 4.4, 13.2, 26.4, 44 m... for four tries).
            float clearing = 0;
            for (const auto& slot : traffic.allNpcCarCreateList)
                if (slot.theCarCreated.Get() == car) clearing = ai->startDistance - slot.carCurrentProgressDistance;
            EXPECT_GE(clearing, 0);
            // Within the window, give or take a step's drive since the car was examined, and
            // ahead also its start clearing and the lateral part of a new car's first progress.
            EXPECT_LT(c - p - clearing, 300 + 35);
            EXPECT_LT(p - c, 120 + 5);
        }
        // Shadows are shown only near the player.
        if (step % 100 == 0) {
            const float gap = std::fabs(rival->TheAI.As<BaseCarAI>()->currentProgressDistance - p);
            EXPECT_EQ(rival->GetComponent<RoadDecal>()->NeedShowDecal(), gap <= 70);
        }
    }
    ASSERT_FALSE(finished.empty());
    EXPECT_NE(std::find(finished.begin(), finished.end(), me), finished.end());
    EXPECT_LT(race.GetUsedTime(), 150);
    EXPECT_EQ(handedOut, static_cast<int>(warnings.size()));
    EXPECT_GT(mostCars, 0u);
    EXPECT_LE(mostCars, slots);
    for (size_t i = 0; i < density.CarTypeProbability.size(); ++i)
        if (density.CarTypeProbability[i] == 0) {
            EXPECT_EQ(modelsSeen.count(ConfigFileManager::Instance().GetNPCCarConfigs()[i].NPCCarModelName), 0u);
        }
}

} // namespace
