#include "game/menus/MenusRegistration.h"

#include "engine/core/GameObject.h"
#include "game/menus/MenuReplies.h"
#include "game/menus/StartGameUI.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/UIManager.h"

namespace DevAroridi {

void RegisterMenus() {
    // Showing the front end starts loading the garage scene behind it.
    UIManager::RegisterScreen("StartGameUI", [](engine::GameObject& screen) { screen.AddComponent<StartGameUI>()->Show(true); });
    ActionConfirmUI::ShowFrontEndPage = [](bool show) {
        if (!StartGameUI::Instance) return;
        if (show) StartGameUI::Instance->ShowCurrentUI();
        else StartGameUI::Instance->HideCurrentUI();
    };
    RegisterMenuReplies();
}

} // namespace DevAroridi
