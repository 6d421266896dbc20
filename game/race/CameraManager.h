#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// The race and garage cameras.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class CameraManager : public engine::Component {
public:
    static engine::SingleInstance<CameraManager> Instance;

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
