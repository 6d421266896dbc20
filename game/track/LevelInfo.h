#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/Transform.h"

#include <vector>

namespace engine {
class Light;
}

namespace DevAroridi {

// An object that gets level-of-detail culling below a fraction of the screen height.
struct ObjectForLod {
    engine::Ref<engine::GameObject> go;
    float SizeToHide = 0;
};

// The description of one track scene: where its route, checkpoints and obstacles are, and its
// sky and view distance. Each track scene carries exactly one.
class LevelInfo : public engine::Component {
public:
    // The level whose scene is loaded now; none once its object is destroyed.
    static engine::SingleInstance<LevelInfo> Instance;

    engine::Ref<engine::GameObject> SceneRoot;        // everything of the level is at or below it
    engine::Ref<engine::GameObject> WayPointRoot;     // carries the WaypointCircuit
    engine::Ref<engine::GameObject> checkPointRoot;   // its direct children are the checkpoints
    engine::Ref<engine::GameObject> RoadObstacleRoot; // optional
    std::vector<engine::Ref<engine::GameObject>> Waters;
    std::vector<engine::Ref<engine::GameObject>> batchingObjects;
    float batchingGridSize = 300;
    engine::Ref<engine::Transform> EnvirmentCubeMapPoint;
    engine::Ref<engine::Light> Sun;
    std::vector<ObjectForLod> ObjectsNeedLod;
    float SkyHeightOffset = 0;
    engine::Ref<engine::GameObject> SkyObject;
    float ViewDistance = 1000; // camera far clip, m

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
