/*
 * Wires the garage in at start-up: the scene-root type and the reply subscriptions are registered
 * at once, while the model-to-image renderer is made later.
 */
#include "game/garage/GarageRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/garage/GarageReplies.h"
#include "game/garage/GarageSceneRoot.h"
#include "game/garage/MeshToTextureGenerator.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

void RegisterGarage() {
    engine::TypeRegistry::Get().Register<GarageSceneRoot>(GarageSceneRoot::RegisteredName); // the scene's root marker
    // Only stored here; nothing is created until the callback runs.
    UIManager::AfterScreensReady = [] { MeshToTextureGenerator::CreateInstance(); };
    RegisterGarageReplies();
}

} // namespace DevAroridi
