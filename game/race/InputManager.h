#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// Turns touch and tilt into the player car's controls while driving is allowed.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class InputManager : public engine::Component {
public:
    static engine::SingleInstance<InputManager> Instance;

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
