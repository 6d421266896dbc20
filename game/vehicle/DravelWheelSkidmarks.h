#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/WheelCollider.h"

namespace DevAroridi {

class BaseCar;
class DravelSkidmarks;

// Lays the marks of one wheel: each physics step while the tyre slips sideways and the car
// moves, a mark joined to this wheel's previous one; otherwise the trail breaks.
class DravelWheelSkidmarks : public engine::Component {
public:
    engine::Ref<BaseCar> vehicle;
    float startSlipValue = 0.1f;
    engine::Ref<DravelSkidmarks> skidmarks;
    int lastSkidmark = -1;
    engine::Ref<engine::WheelCollider> wheel_col;
    float wheelSlipAmountSideways = 0;
    float wheelSlipAmountForward = 0; // not used

    void Init(engine::WheelCollider* wheel, DravelSkidmarks* marks, BaseCar* car);
    void FixedUpdate() override;
};

} // namespace DevAroridi
