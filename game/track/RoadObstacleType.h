#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Set in the scene on each road obstacle: its width across the road and a type number that
// the code gives no meaning.
class RoadObstacleType : public engine::Component {
public:
    float obstacleWidth = 2; // m
    int ObstacleType = -1;
};

} // namespace DevAroridi
