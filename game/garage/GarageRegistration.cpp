#include "game/garage/GarageRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/garage/CarPaintUI.h"
#include "game/garage/DecalPaintUI.h"
#include "game/garage/DecalSystem.h"
#include "game/garage/GarageAllCarsUI.h"
#include "game/garage/GarageCreateCarUI.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageReplies.h"
#include "game/garage/GarageSceneRoot.h"
#include "game/garage/GarageTuneUI.h"
#include "game/garage/GarageUI.h"
#include "game/garage/MeshToTextureGenerator.h"
#include "game/garage/TuneItemButton.h"
#include "game/garage/UpgradeAndTuneCar.h"
#include "game/garage/ViewCarUI.h"
#include "game/garage/ViewGarage.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/BaseCar.h"

namespace DevAroridi {

void RegisterGarage() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<GarageSceneRoot>(GarageSceneRoot::RegisteredName); // the scene's root marker
    // The screens' components are attached at run time; registered for their names in logs.
    r.Register<GarageManager>("DevAroridi.GarageManager");
    r.Register<GarageUI>("DevAroridi.GarageUI");
    r.Register<GarageShowCarUI>("DevAroridi.GarageShowCarUI");
    r.Register<GarageAllCarsUI>("DevAroridi.GarageAllCarsUI");
    r.Register<GarageCarSlot>("DevAroridi.GarageCarSlot");
    r.Register<GarageCreateCarUI>("DevAroridi.GarageCreateCarUI");
    r.Register<GarageTuneUI>("DevAroridi.GarageTuneUI");
    r.Register<TuneItemButton>("DevAroridi.TuneItemButton");
    r.Register<TunePartsTypeButton>("DevAroridi.TunePartsTypeButton");
    r.Register<UpgradeAndTuneCar>("DevAroridi.UpgradeAndTuneCar");
    r.Register<ViewGarage>("DevAroridi.ViewGarage");
    r.Register<ViewCarUI>("DevAroridi.ViewCarUI");
    r.Register<DecalPaintUI>("DevAroridi.DecalPaintUI");
    r.Register<DecalTypeButton>("DevAroridi.DecalTypeButton");
    r.Register<DecalLibraryItemButton>("DevAroridi.DecalLibraryItemButton");
    r.Register<UsedDecalButton>("DevAroridi.UsedDecalButton");
    r.Register<CarPaintUI>("DevAroridi.CarPaintUI");
    r.Register<ColorSelector>("DevAroridi.ColorSelector");
    r.Register<ColorSetType>("DevAroridi.ColorSetType");
    r.Register<TuneCarPaintsUI>("DevAroridi.TuneCarPaintsUI");
    r.Register<PaintColorTypeButton>("DevAroridi.PaintColorTypeButton");
    r.Register<MeshToTextureGenerator>("DevAroridi.MeshToTextureGenerator");

    BaseCar::ProjectDecals = [](BaseCar& car) { DecalSystem::Instance().Init(&car, false); };
    LoadingUI::CreateCarForUI = [](const CarBaseData& record) -> engine::GameObject* {
        BaseCar* car = GarageManager::CreateCarForUI(record);
        return car ? &car->gameObject() : nullptr;
    };
    UIManager::AfterScreensReady = [] { MeshToTextureGenerator::CreateInstance(); };
    RegisterGarageReplies();
}

} // namespace DevAroridi
