#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// Marks the garage scene's root object; finding it is how the garage manager finds the root.
// Placed in the scene file.
class GarageSceneRoot : public engine::Component {
public:
    static engine::SingleInstance<GarageSceneRoot> Instance;
    // Its name in scene files.
    static constexpr const char* RegisteredName = "DevAroridi.GarageSceneRoot";

    GarageSceneRoot() { Instance = this; }
};

} // namespace DevAroridi
