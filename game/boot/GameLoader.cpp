/*
 * Boots the game by name: Awake makes this object outlive scene loads, then LaunchGame adds the
 * registered main component to it, or logs an error when none can be created.
 */
#include "game/boot/GameLoader.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace DevAroridi {

void GameLoader::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    if (cameraToDestroy) engine::Destroy(cameraToDestroy.Get());
}

void GameLoader::LaunchGame() {
    const auto& registry = engine::TypeRegistry::Get();
    const engine::TypeInfo* main = registry.Find("DevAroridi.Main");
    // With the default GameLibName this looks up "DevAroridi.Main,Game".
    if (!main) main = registry.Find("DevAroridi.Main," + GameLibName);
    if (!main || !main->create) {
        engine::Log::Error("Can not find class Main");
        return;
    }
    engine::Log::Info("Start-up: launching " + main->name);
    gameObject().AddComponent(main->create(), true);
}

} // namespace DevAroridi
