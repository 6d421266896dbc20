#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>

namespace DevAroridi {

// The loader scene's component: keeps its object across scene loads, removes the scene's
// temporary camera and, on its first frame, attaches the main component found by name.
class GameLoader : public engine::Component {
public:
    std::string GameLibName = "Game";
    engine::Ref<engine::GameObject> cameraToDestroy;

    void Awake() override;
    void Start() override { LaunchGame(); }
    void LaunchGame();
};

} // namespace DevAroridi
