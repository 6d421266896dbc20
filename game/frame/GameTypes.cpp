/*
 * Ties GameLoader, Main and LocalizeText to name strings in the engine's type registry; field
 * names are separate strings too, so renaming a C++ member does not change them.
 */
#include "game/frame/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/frame/GameLoader.h"
#include "game/frame/LocalizeText.h"
#include "game/frame/Main.h"

namespace DevAroridi {

void RegisterGameTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<GameLoader>("DevAroridi.GameLoader")
        .Field("GameLibName", &GameLoader::GameLibName)
        .Field("cameraToDestroy", &GameLoader::cameraToDestroy);
    r.Register<Main>("DevAroridi.Main");
    r.Register<LocalizeText>("DevAroridi.LocalizeText").Field("Key", &LocalizeText::Key);
}

} // namespace DevAroridi
