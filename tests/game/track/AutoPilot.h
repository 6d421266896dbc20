#pragma once
#include "game/track/MyCarAI.h"

// The player's tracker with the computer at the wheel: it steers round the traffic and drives
// by the computer rival's rules, as a player at full throttle would.
class AutoPilot : public DevAroridi::MyCarAI {
public:
    engine::Vector3 CalculateDetectingPoint() override { return SmartAI::CalculateDetectingPoint(); }
    void UpdateSteerAngle() override { BaseCarAI::UpdateSteerAngle(); }
    void UpdateAIDrive() override { CarAI::UpdateAIDrive(); }
};
