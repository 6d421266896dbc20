#include "game/boot/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "game/boot/GameLoader.h"
#include "game/boot/Main.h"
#include "game/frame/FrameRegistration.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Utility.h"
#include "game/garage/GarageRegistration.h"
#include "game/menus/MenusRegistration.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetRegistration.h"
#include "game/race/RaceRegistration.h"
#include "game/services/ServicesRegistration.h"
#include "game/track/NPCCarManager.h"
#include "game/ui/MutexButton.h"
#include "game/ui/UIRegistration.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/WorldRegistration.h"

namespace DevAroridi {

void RegisterGameTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<GameLoader>("DevAroridi.GameLoader")
        .Field("GameLibName", &GameLoader::GameLibName)
        .Field("cameraToDestroy", &GameLoader::cameraToDestroy);
    r.Register<Main>("DevAroridi.Main");

    // Bottom up, so that a layer's registration may rely on those below it.
    RegisterFrame();
    RegisterWorld();
    RegisterUI();
    RegisterNet();
    RegisterServices();
    RegisterGarage();
    RegisterRace();
    RegisterMenus();

    Utility::SetRestartSteps({
        // The handlers register again on the reloaded start-up.
        [] { MessageHandlerManager::Instance().Clear(); },
        // The managers lived on the main object, so their caches and lists died with it;
        // only live ones are asked.
        [] {
            if (ResourcesManager::Instance) ResourcesManager::Instance->ClearAllLoadedFile();
            engine::Resources::UnloadUnusedAssets();
        },
        [] {
            if (CarManager::Instance) CarManager::Instance->ClearAllCars();
        },
        [] {
            if (NPCCarManager::Instance) NPCCarManager::Instance->Clear();
        },
        // No race and no level: the race state, the level's checkpoints and the signs.
        [] { ResetWorldState(); },
        [] { MutexButton::ClearCache(); },
    });
}

} // namespace DevAroridi
