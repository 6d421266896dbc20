#include "game/vehicle/WorldRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "engine/resources/AssetField.h"
#include "game/frame/ResourcesManager.h"
#include "game/vehicle/AntiCarRollover.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarBatchingTool.h"
#include "game/vehicle/CarLightsInfo.h"
#include "game/vehicle/CarSound.h"

namespace DevAroridi {

void RegisterWorld() {
    auto& r = engine::TypeRegistry::Get();
    // The car components are added at run time (no file names them); registered for their
    // names in logs and the by-name lookup.
    r.Register<BaseCar>("DevAroridi.BaseCar");
    r.Register<Car>("DevAroridi.Car");
    r.Register<AntiCarRollover>("DevAroridi.AntiCarRollover");
    r.Register<CarSound>("DevAroridi.CarSound");
    // Car models may carry their brake-light textures (named by resource path).
    r.Register<CarLightsInfo>("DevAroridi.CarLightsInfo")
        .Field("BrakeLightOn", &CarLightsInfo::BrakeLightOn)
        .Field("BrakeLightOff", &CarLightsInfo::BrakeLightOff);

    ResourcesManager::PrepareNPCCarTemplate = &CarBatchingTool::OptimiseNPCCar;
}

} // namespace DevAroridi
