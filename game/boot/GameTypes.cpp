#include "game/boot/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/resources/AssetField.h"
#include "game/boot/GameLoader.h"
#include "game/boot/LayerHooks.h"
#include "game/frame/LocalizeText.h"
#include "game/boot/Main.h"
#include "game/garage/GarageSceneRoot.h"
#include "game/vehicle/AntiCarRollover.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarLightsInfo.h"
#include "game/vehicle/CarSound.h"

namespace DevAroridi {

void RegisterGameTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<GameLoader>("DevAroridi.GameLoader")
        .Field("GameLibName", &GameLoader::GameLibName)
        .Field("cameraToDestroy", &GameLoader::cameraToDestroy);
    r.Register<Main>("DevAroridi.Main");
    r.Register<LocalizeText>("DevAroridi.LocalizeText").Field("Key", &LocalizeText::Key);
    r.Register<GarageSceneRoot>(GarageSceneRoot::RegisteredName); // the garage scene's root marker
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
    RegisterLayerHooks();
}

} // namespace DevAroridi
