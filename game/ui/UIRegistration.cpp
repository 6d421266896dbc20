/*
 * Routes the player-data store's error lines to the on-screen message manager, or to the log while
 * no manager exists.
 */
#include "game/ui/UIRegistration.h"

#include "engine/core/Log.h"
#include "game/frame/GameDataManager.h"
#include "game/ui/MessageTextManager.h"

namespace DevAroridi {

void RegisterUI() {
    GameDataManager::ShowErrorLine = [](const std::string& line) {
        if (MessageTextManager::Instance) MessageTextManager::Instance->ShowErrorMessage(line);
        else engine::Log::Warning(line);
    };
}

} // namespace DevAroridi
