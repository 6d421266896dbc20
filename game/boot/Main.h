#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Brings the game up: seeds the random generator, attaches every scene-level manager in its
// fixed order (each one's Awake runs as it is attached), makes the persistent camera object
// and sets the frame rate.
class Main : public engine::Component {
public:
    void Awake() override;
};

} // namespace DevAroridi
