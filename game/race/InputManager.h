#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"

#include <memory>

namespace DevAroridi {

class BaseInput;

// Owns the driving input of the current race and runs it each frame while enabled.
// Attached to the main object at start-up.
class InputManager : public engine::Component {
public:
    static engine::SingleInstance<InputManager> Instance;

    InputManager();
    ~InputManager() override;

    std::unique_ptr<BaseInput> CurrentInput;
    bool inputEnabled = false;

    void Awake() override { Instance = this; }
    void Update() override;

    // true starts the enabling routine; false drops the input at once.
    void EnableCarInput(bool enable);
    // Waits at least a frame, then until the player's car exists, then binds a new input to it.
    engine::Routine _EnableInput(bool enable);
    void Initialise();
    // Drops the input object (the end of a race, the forced exit).
    void DisableInput();
    float GetCurrentSteer() const;

    // The keyboard's steering axis "Horizontal": the arrow keys and A/D.
    static void DefineDrivingAxes();
};

} // namespace DevAroridi
