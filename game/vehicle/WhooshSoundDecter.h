#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace DevAroridi {

class Car;
class CarSound;

// The player's pass-by detector: a trigger box 20 m wide around the car on the pass-by
// layer; a car leaving it makes the car's whoosh.
class WhooshSoundDecter : public engine::Component {
public:
    static constexpr float BoxWidth = 20.0f;

    // Builds the box around the car's body collider and parents this object to the car.
    void Init(Car* car, CarSound* sound);
    void OnTriggerExit(engine::Collider& other) override;

    engine::Ref<Car> thisCar;
    engine::Ref<CarSound> curCarSound;
};

} // namespace DevAroridi
