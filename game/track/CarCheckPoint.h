#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace DevAroridi {

class BaseCar;
class CheckPoint;

// A race car's record of the checkpoints it has touched in the current match; touching the
// level's end checkpoint reports the car's finish to the race.
class CarCheckPoint : public engine::Component {
public:
    engine::Ref<BaseCar> thisCar;
    std::vector<bool> CheckPointList; // index = checkpoint number

    // One cleared flag per checkpoint of the loaded level.
    void Init(BaseCar* car);
    void ReachCheckPoint(const CheckPoint& checkPoint);
    // Clears every flag (the list keeps its length).
    void Reset();
    void ReachPoint(int pointIndex);
};

} // namespace DevAroridi
