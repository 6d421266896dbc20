#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

#include <vector>

namespace DevAroridi {

// One wheel's suspension as the anti-roll sees it.
struct WheelTravel {
    bool hitGround = false;
    // Extension as a fraction of the suspension distance: 0 compressed, 1 fully extended.
    float travel = 0;
    // The wheel frame's world up and position this step, read once for the axle and side pairs.
    engine::Vector3 up;
    engine::Vector3 position;
};

// Pushes the wheels of each axle and each side against body roll, and sets a car that has
// gone over (its up axis pointing down) upright in place, keeping its heading.
class AntiCarRollover : public engine::Component {
public:
    // Anti-roll stiffness per kilogram of car (N per unit of travel difference).
    static constexpr float AntiRollPerMass = 8.0f;

    void Init(const std::vector<engine::Ref<engine::WheelCollider>>& wheels, float carMass);

    void Start() override;
    void FixedUpdate() override;

    void UpdateWheelTravels();
    // Wheels a and b of a pair: the more extended one is pushed down, the other up.
    void AntiRollover(int a, int b);
    void checkTurnOver();

    engine::Ref<engine::Rigidbody> mRigidbody;
    std::vector<engine::Ref<engine::WheelCollider>> carWheels;
    float AntiRoll = 0;
    std::vector<WheelTravel> wheelTravels;

private:
    void checkTurnOver(engine::Rigidbody& body);
    // The pushes of one pair, from its wheels' travels.
    void Push(engine::Rigidbody& body, const WheelTravel& ta, const WheelTravel& tb) const;
};

} // namespace DevAroridi
