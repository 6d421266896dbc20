#include "game/race/LevelManager.h"

#include "engine/core/Log.h"
#include "game/ui/LoadingUI.h"

namespace DevAroridi {

engine::SingleInstance<LevelManager> LevelManager::Instance;

void LevelManager::Start() {
    if (!LoadingUI::Instance) {
        engine::Log::Error("LevelManager: there is no loading screen to wait for");
        return;
    }
    LoadingUI::Instance->AddLoadingEndEvent(this, [this] { OnLoadLevelComplete(); });
}

// The race subsystem fills it in.
void LevelManager::OnLoadLevelComplete() {}

} // namespace DevAroridi
