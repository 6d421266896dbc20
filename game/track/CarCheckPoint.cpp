#include "game/track/CarCheckPoint.h"

#include "game/track/CheckPoint.h"
#include "game/track/RaceState.h"
#include "game/track/TrackLevel.h"
#include "game/vehicle/BaseCar.h"

#include <algorithm>

namespace DevAroridi {

void CarCheckPoint::Init(BaseCar* car) {
    thisCar = car;
    CheckPointList.insert(CheckPointList.end(), TrackLevel::Instance().GetAllCheckPoints().size(), false);
}

void CarCheckPoint::ReachCheckPoint(const CheckPoint& checkPoint) {
    RaceState& race = RaceState::Instance();
    if (!race.InMatch) return;
    const int number = checkPoint.Number();
    if (number < 0) return;
    // A car assembled before its level was set up has no flags yet.
    if (number >= static_cast<int>(CheckPointList.size())) CheckPointList.resize(number + 1, false);
    // A car touches a trigger with each of its colliders: the finish is reported on the first
    // touch only.
    const bool first = !CheckPointList[number];
    CheckPointList[number] = true;
    if (first && number == TrackLevel::Instance().GameEndCheckPointIndex)
        if (BaseCar* car = thisCar.Get()) race.CarFinished.Invoke(car);
}

void CarCheckPoint::Reset() { std::fill(CheckPointList.begin(), CheckPointList.end(), false); }

void CarCheckPoint::ReachPoint(int pointIndex) {
    if (pointIndex >= 0 && pointIndex < static_cast<int>(CheckPointList.size())) CheckPointList[pointIndex] = true;
}

} // namespace DevAroridi
